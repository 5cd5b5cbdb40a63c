/*
 * Maps four of the word processor's error numbers to fixed English descriptions and returns null
 * for every other number, so the caller keeps its own text there.
 */
#include "reports/word.h"

namespace zorv {

const char* WordErrorText(long number) {
    switch (number) {
        case word_errors::kDisconnected:
            return "The object invoked has disconnected from its clients";
        case word_errors::kServerUnavailable:
            return "The RPC server is unavailable";
        case word_errors::kTemplateNotOpened:
            return "LibreOffice could not open the document or its template";
        case word_errors::kFileNameNotPossible:
            return "LibreOffice cannot save the document under that name in that location";
        // Any number not listed above, including the other word_errors constants, gets null.
        default:
            return nullptr;
    }
}

}  // namespace zorv
