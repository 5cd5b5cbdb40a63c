/*
 * Wraps LibreOfficeWord so that the office process starts only when a call first needs it. The
 * constructor asks an executable soffice for its installed product version. When that version is
 * known, Version can answer from it, and every other forwarding method goes through Office(),
 * which builds the LibreOfficeWord on first use. Once Quit has run without an office, quit_ stops
 * Office() from starting one and makes Version, SetNormalTemplateSaved and a second Quit throw
 * InstanceQuit.
 */
#include <unistd.h>

#include "reports/office/libreoffice_word.h"
#include "reports/office/office_errors.h"
#include "reports/office/office_profile.h"

namespace zorv {

LibreOfficeWordOnDemand::LibreOfficeWordOnDemand(const LibreOfficeOptions& options)
    : options_(options) {
    std::optional<office::ProductVersion> version;
    // Only an executable soffice is asked for its version; otherwise version stays empty and the
    // office is started at once below.
    if (::access(options_.soffice.c_str(), X_OK) == 0) {
        version = office::InstalledProductVersion(options_.soffice);
    }
    if (version) {
        productVersion_ = version->full;
    } else {
        // As an instance always did: the office started, or error 429 why not.
        word_ = std::make_unique<LibreOfficeWord>(options_);
    }
}

// Creates the office on first use. Once Quit has run with no office made, every call that needs
// one throws InstanceQuit instead of starting a new process.
LibreOfficeWord& LibreOfficeWordOnDemand::Office() {
    if (!word_) {
        if (quit_) {
            throw office_errors::InstanceQuit();
        }
        word_ = std::make_unique<LibreOfficeWord>(options_);
    }
    return *word_;
}

std::string LibreOfficeWordOnDemand::Version() {
    // With an office already made, or no product version known, the office itself answers;
    // otherwise the version is mapped from the product version without starting anything.
    if (word_ || productVersion_.empty()) {
        return Office().Version();
    }
    if (quit_) {
        throw office_errors::InstanceQuit();
    }
    return WordVersionForLibreOffice(productVersion_);
}

// With no office there is no normal template to mark as saved, so nothing is started; before Quit
// this does nothing.
void LibreOfficeWordOnDemand::SetNormalTemplateSaved() {
    if (word_) {
        word_->SetNormalTemplateSaved();
    } else if (quit_) {
        throw office_errors::InstanceQuit();
    }
}

// On a never-started office Quit only records quit_, and a second such Quit throws. With an
// office, word_ is kept after its Quit, so Office() hands back that same object rather than
// starting another.
void LibreOfficeWordOnDemand::Quit() {
    if (word_) {
        word_->Quit();
    } else if (quit_) {
        throw office_errors::InstanceQuit();
    }
    quit_ = true;
}

void LibreOfficeWordOnDemand::SetVisible(bool visible) {
    Office().SetVisible(visible);
}
void LibreOfficeWordOnDemand::AddDocument(const std::string& templatePath) {
    Office().AddDocument(templatePath);
}
int LibreOfficeWordOnDemand::DocumentCount() {
    return Office().DocumentCount();
}
void LibreOfficeWordOnDemand::CloseDocument(int index) {
    Office().CloseDocument(index);
}
void LibreOfficeWordOnDemand::Run(const std::string& name) {
    Office().Run(name);
}
void LibreOfficeWordOnDemand::AddTextProperty(const std::string& name) {
    Office().AddTextProperty(name);
}
void LibreOfficeWordOnDemand::SetProperty(const std::string& name, const std::string& value) {
    Office().SetProperty(name, value);
}
void LibreOfficeWordOnDemand::SetVariable(const std::string& name, std::int16_t value) {
    Office().SetVariable(name, value);
}
void LibreOfficeWordOnDemand::GoToBookmark(const std::string& name) {
    Office().GoToBookmark(name);
}
void LibreOfficeWordOnDemand::TypeText(const std::string& text) {
    Office().TypeText(text);
}
void LibreOfficeWordOnDemand::HomeKeyLine() {
    Office().HomeKeyLine();
}
void LibreOfficeWordOnDemand::EndKeyLineExtend() {
    Office().EndKeyLineExtend();
}
void LibreOfficeWordOnDemand::SaveAs(const std::string& fileName) {
    Office().SaveAs(fileName);
}
void LibreOfficeWordOnDemand::SetTitle(const std::string& title) {
    Office().SetTitle(title);
}

std::vector<BookmarkPlace> LibreOfficeWordOnDemand::Bookmarks() {
    return Office().Bookmarks();
}

void LibreOfficeWordOnDemand::ExportPdf(const std::string& path) {
    Office().ExportPdf(path);
}

void LibreOfficeWordOnDemand::PrintOut(const std::string& printer) {
    Office().PrintOut(printer);
}
void LibreOfficeWordOnDemand::CloseActiveDocument() {
    Office().CloseActiveDocument();
}
void LibreOfficeWordOnDemand::EnableFirstMenu() {
    Office().EnableFirstMenu();
}
void LibreOfficeWordOnDemand::Activate() {
    Office().Activate();
}
void LibreOfficeWordOnDemand::Maximize() {
    Office().Maximize();
}

// Each call returns a new wrapper; no office starts until the wrapper needs one.
std::unique_ptr<WordApplication> LibreOfficeWordFactory::CreateForVersion() {
    return std::make_unique<LibreOfficeWordOnDemand>(options_);
}

}  // namespace zorv
