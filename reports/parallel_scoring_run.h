// The scoring run over several examinees at once, for a run that saves its
// reports: each marked examinee still goes through a scoring run of its own,
// with its own fresh word-processor instance, and up to `jobs` of those run
// side by side, each on a thread of its own with its own WordFactory.
//
// What the user sees stays as a run of one examinee at a time shows it:
//   - report file names are chosen one at a time in list order (an examinee
//     waits for every one before it to have chosen its name or to have
//     ended), so repeated IDs and files already in the folder get the same
//     " - n" as in a run of one at a time;
//   - the status texts and messages of each examinee are shown in list
//     order: the first examinee not yet done is shown as it goes, those after
//     it once it is done; the count says "k of N" for the one shown; the
//     overall bar adds up every examinee's share;
//   - the result, the combined PDF (in list order) and the end of the run
//     are those of ScoringRun.
// Failures stay with their examinee (a word processor that goes away is
// redone for that examinee alone).  A failure that every later examinee
// would meet (the report folder gone, the template) ends the run: the
// examinees after it are cancelled and none is started.  A cancel ends
// every examinee at work; reports finished before stay finished, so a
// finished examinee may follow an unfinished one in list order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "base/message_box.h"
#include "reports/scoring_run.h"
#include "reports/word.h"

namespace zorv {

// Makes the WordFactory of one job; called once per job, on the calling
// thread, before any examinee starts.
using WordFactoryMaker = std::function<std::unique_ptr<WordFactory>()>;

// Runs the scoring run over the rows marked in `roles.list`, up to `jobs`
// examinees at once.  Only a run whose output is Save runs side by side; with
// any other output, with `jobs` below 2, or with fewer than two marked rows,
// this is ScoringRun with one factory from `makeFactory`.  Messages shown in
// an examinee's turn get their default answer at once and are shown on
// `messages` in list order.  Every role is called on the calling thread only.
ScoringRunResult ParallelScoringRun(const ScoringRunRoles& roles, MessageBoxes& messages,
                                    const WordFactoryMaker& makeFactory,
                                    const ScoringRunSetup& setup, std::size_t jobs);

}  // namespace zorv
