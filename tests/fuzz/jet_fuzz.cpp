// libFuzzer target: any bytes as the occupations database go through the
// database steps (the Jet reader over libmdb, the checks of every record,
// the messages and the closing routine), then through every table the file
// lists, every record and every field.  Nothing may crash; every failure must
// come back as a ZorvError or a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/close_application.h"
#include "base/error.h"
#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"

namespace {

class CountingMessageBoxes : public zorv::MessageBoxes {
  public:
    int shown = 0;
    zorv::MessageAnswer Show(const zorv::Message&) override {
        ++shown;
        return zorv::MessageAnswer::Ok;
    }
};

// Opens the bytes of the input in place of a file.
class ImageEngine : public zorv::DatabaseEngine {
  public:
    explicit ImageEngine(std::vector<unsigned char> image) : image_(std::move(image)) {}
    void SetDefaults(const zorv::EngineSettings&) override {}
    void CreateWorkspace(std::string_view, std::string_view, std::string_view) override {}
    std::unique_ptr<zorv::DatabaseFile> OpenDatabase(const std::string&, bool, bool) override {
        return zorv::jet::OpenJetImage(image_);
    }

  private:
    std::vector<unsigned char> image_;
};

void LoadOccupations(const std::vector<unsigned char>& image) {
    ImageEngine engine(image);
    CountingMessageBoxes messages;
    zorv::NoPointer pointer;
    zorv::ApplicationCloser* closer = nullptr;
    zorv::OccupationsDatabase database(engine, messages,
                                       [&](bool flag) { closer->CloseApplication(flag); });
    zorv::ApplicationCloser close(
        pointer, messages, [&] { database.CloseDatabase(); }, zorv::ThrowingEnding());
    closer = &close;
    bool loaded = false;
    try {
        loaded = zorv::RunDatabaseSteps(database, zorv::EngineSettings{}, "fuzz");
    } catch (const zorv::ApplicationEnded&) {
        loaded = false;
    }
    // Loaded without a word, or refused with exactly one message.
    if (loaded ? messages.shown != 0 : messages.shown != 1) {
        std::abort();
    }
}

void ReadEveryTable(const std::vector<unsigned char>& image) {
    std::unique_ptr<zorv::jet::JetDatabase> database;
    try {
        database = zorv::jet::OpenJetImage(image);
    } catch (const zorv::ZorvError&) {
        return;
    }
    for (const auto& name : database->TableNames()) {
        try {
            auto table = database->OpenJetTable(name);
            for (std::size_t r = 0; r < table->RecordCount(); ++r) {
                try {
                    table->ReadRecord(r);
                    for (std::size_t c = 0; c < table->Columns().size(); ++c) {
                        try {
                            (void)table->RawValue(c);
                        } catch (const zorv::ZorvError&) {
                        }
                    }
                } catch (const zorv::ZorvError&) {
                }
            }
        } catch (const zorv::ZorvError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> image(data, data + size);
    LoadOccupations(image);
    ReadEveryTable(image);
    return 0;
}
