/*
 * Loads the bundled occupation table once per process into function-local statics and hands out a
 * reference to it. A failed load throws on that call and on every later one, since loaded is
 * computed only once.
 */
#include "bench/bundled_table.h"

#include <stdexcept>
#include <string>

#include "base/message_box.h"
#include "occupations/engine_settings.h"
#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"

namespace zorv::bench {

namespace {

class SilentMessageBoxes : public MessageBoxes {
  public:
    // Answers Ok to every message, so loading never waits on a user.
    MessageAnswer Show(const Message&) override { return MessageAnswer::Ok; }
};

}  // namespace

const OccupationTable& BundledOccupationTable() {
    static SilentMessageBoxes messages;
    static jet::JetEngine engine;
    static OccupationsDatabase database(engine, messages, [](bool) {});
    static const bool loaded = RunDatabaseSteps(database, EngineSettings{},
                                                std::string(ZORV_PROGRAM_DIR) + "/OccData.mdb");
    if (!loaded) {
        throw std::runtime_error("the bundled occupation table did not load");
    }
    return database.Table();
}

}  // namespace zorv::bench
