// libFuzzer target: any bytes as a notice file go through the RTF reader into
// a text document, which must come out consistent: empty when the bytes are
// no RTF, and readable block by block otherwise.
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts and formats need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QTextDocument document;
    const bool read = zorv::ui::ReadRtf(bytes, document);
    if (!read && !document.isEmpty()) {
        std::abort();
    }
    qsizetype characters = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        characters += block.text().size();
        (void)block.blockFormat().alignment();
    }
    // Every character shown came from at least one byte of input.
    if (characters > static_cast<qsizetype>(size)) {
        std::abort();
    }
    return 0;
}
