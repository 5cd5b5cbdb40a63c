// The report template's macros.  Word runs them from the template's own code;
// here they are operations of the word processor, so a template never runs
// code of its own.  Each acts on the active document.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/TableColumnSeparator.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/util/DateTime.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XRefreshable.hpp>
#include <com/sun/star/util/thePathSettings.hpp>
#include <ctime>
#include <map>

#include "base/general_utility.h"
#include "occupations/occupation_match.h"
#include "reports/office/office_errors.h"
#include "reports/office/office_session.h"
#include "reports/office/report_layout.h"
#include "reports/report_contract.h"
#include "scoring/score_arrays.h"

namespace zorv {

namespace fs = std::filesystem;
namespace css = office::css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The fixed date fields of the report show the day it was made.
void StampReportDate(office::OfficeDocument& document) {
    const Reference<css::text::XTextFieldsSupplier> supplier(document.model, UNO_QUERY_THROW);
    const auto fields = supplier->getTextFields()->createEnumeration();
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    css::util::DateTime today;
    today.Year = static_cast<sal_Int16>(local.tm_year + 1900);
    today.Month = static_cast<sal_uInt16>(local.tm_mon + 1);
    today.Day = static_cast<sal_uInt16>(local.tm_mday);
    while (fields->hasMoreElements()) {
        const Reference<css::lang::XServiceInfo> field(fields->nextElement(), UNO_QUERY);
        if (!field.is() || !field->supportsService("com.sun.star.text.textfield.DateTime")) {
            continue;
        }
        const Reference<css::beans::XPropertySet> properties(field, UNO_QUERY_THROW);
        properties->setPropertyValue("IsFixed", Any(true));
        properties->setPropertyValue("DateTimeValue", Any(today));
    }
}

// Drops the rows at the end of each job-zone table that stayed empty, so the
// report shows only the rows filled.  A zone with nothing filled (a report
// whose filling stopped early) is left as it is.
void RemoveUnusedZoneRows(office::OfficeDocument& document) {
    for (int zone = 1; zone <= kJobZoneCount; ++zone) {
        Reference<css::text::XTextRange> anchor;
        try {
            anchor = document.BookmarkAnchor(report::ZoneTitleBookmark(zone, 1));
        } catch (const ZorvError&) {
            continue;  // its rows were removed before
        }
        const Reference<css::beans::XPropertySet> place(anchor, UNO_QUERY_THROW);
        Reference<css::text::XTextTable> table;
        place->getPropertyValue("TextTable") >>= table;
        if (!table.is()) {
            continue;
        }
        const auto data =
            Reference<css::sheet::XCellRangeData>(table, UNO_QUERY_THROW)->getDataArray();
        // Row 0 is the heading.
        sal_Int32 lastFilled = 0;
        for (sal_Int32 row = 1; row < data.getLength(); ++row) {
            for (const auto& cell : data[row]) {
                rtl::OUString text;
                if ((cell >>= text) && !text.trim().isEmpty()) {
                    lastFilled = row;
                }
            }
        }
        if (lastFilled > 0 && lastFilled + 1 < data.getLength()) {
            table->getRows()->removeByIndex(lastFilled + 1, data.getLength() - lastFilled - 1);
        }
    }
}

css::uno::Reference<css::beans::XPropertyContainer> UserProperties(
    office::OfficeDocument& document) {
    const Reference<css::document::XDocumentPropertiesSupplier> supplier(document.model,
                                                                         UNO_QUERY_THROW);
    return supplier->getDocumentProperties()->getUserDefinedProperties();
}

void ClearTransfer(office::OfficeDocument& document) {
    const Reference<css::beans::XPropertySet> properties(UserProperties(document), UNO_QUERY_THROW);
    properties->setPropertyValue(office::ToOUString(std::string(report::kTransferProperty)),
                                 Any(rtl::OUString()));
}

// A report keeps no custom property of its own but "Transfer": whatever the
// template or its import brought along (the template's application version,
// for one) goes.
void RemoveUserPropertiesButTransfer(office::OfficeDocument& document) {
    const auto container = UserProperties(document);
    const Reference<css::beans::XPropertySet> properties(container, UNO_QUERY_THROW);
    const auto transfer = office::ToOUString(std::string(report::kTransferProperty));
    for (const auto& property : properties->getPropertySetInfo()->getProperties()) {
        if (property.Name != transfer) {
            container->removeProperty(property.Name);
        }
    }
}

// Replaces the text after the bookmark `name` in its paragraph.  The new text
// goes in first and the old one is removed behind it: removing text that
// starts at a bookmark would take the bookmark with it.
void ReplaceTextAfter(office::OfficeDocument& document, const std::string& name,
                      const std::string& text) {
    const auto anchor = document.BookmarkAnchor(name);
    const auto converted = office::ToOUString(text);
    anchor->getText()->insertString(anchor->getStart(), converted, false);
    const auto old = anchor->getText()->createTextCursorByRange(anchor->getStart());
    old->goRight(static_cast<sal_Int16>(converted.getLength()), false);
    Reference<css::text::XParagraphCursor>(old, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
    old->setString("");
}

// The length of a bar of percentile 100 (1/100 mm): the width of the text
// area of the chart cell that holds the bookmark `name`, so that the bars
// follow the template's chart column.  Read once per document.
int FullBarLength(office::OfficeDocument& document, const std::string& name) {
    if (document.fullBarLength > 0) {
        return document.fullBarLength;
    }
    const Reference<css::beans::XPropertySet> place(document.BookmarkAnchor(name), UNO_QUERY_THROW);
    Reference<css::text::XTextTable> table;
    Reference<css::table::XCell> cell;
    place->getPropertyValue("TextTable") >>= table;
    place->getPropertyValue("Cell") >>= cell;
    int length = 0;
    if (table.is() && cell.is()) {
        const Reference<css::beans::XPropertySet> tableProperties(table, UNO_QUERY_THROW);
        const Reference<css::beans::XPropertySet> cellProperties(cell, UNO_QUERY_THROW);
        sal_Int32 width = 0;
        sal_Int16 relativeSum = 0;
        css::uno::Sequence<css::text::TableColumnSeparator> separators;
        tableProperties->getPropertyValue("Width") >>= width;
        tableProperties->getPropertyValue("TableColumnRelativeSum") >>= relativeSum;
        tableProperties->getPropertyValue("TableColumnSeparators") >>= separators;
        rtl::OUString cellName;
        cellProperties->getPropertyValue("CellName") >>= cellName;
        // The cell's column: the letter of its name ("C3" is the third).
        const auto column = cellName.isEmpty() ? -1 : cellName[0] - 'A';
        if (relativeSum > 0 && column >= 0 && column <= separators.getLength()) {
            const auto left = column == 0 ? 0 : separators[column - 1].Position;
            const auto right =
                column == separators.getLength() ? relativeSum : separators[column].Position;
            sal_Int32 leftPadding = 0;
            sal_Int32 rightPadding = 0;
            cellProperties->getPropertyValue("LeftBorderDistance") >>= leftPadding;
            cellProperties->getPropertyValue("RightBorderDistance") >>= rightPadding;
            length = static_cast<int>(static_cast<sal_Int64>(right - left) * width / relativeSum) -
                     leftPadding - rightPadding;
        }
    }
    // A bar outside a table keeps the chart's usual length.
    document.fullBarLength = length > 0 ? length : report_layout::kBarLength;
    return document.fullBarLength;
}

// Draws the percentile's bar at the bookmark `name`, replacing an earlier one.
void DrawPercentileBar(office::OfficeDocument& document, const std::string& name,
                       std::int16_t percentile) {
    const auto anchor = document.BookmarkAnchor(name);
    // The template has no bars: only one drawn here before can be replaced,
    // and it is known without a search of the draw page.
    if (const auto earlier = document.bars.find(name); earlier != document.bars.end()) {
        const Reference<css::drawing::XShape> shape = earlier->second;
        document.bars.erase(earlier);
        const Reference<css::drawing::XDrawPageSupplier> pages(document.model, UNO_QUERY_THROW);
        // Writer offers its draw page only through this deprecated interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const Reference<css::drawing::XShapes> shapes(pages->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
        shapes->remove(shape);
    }
    if (percentile <= 0) {
        return;  // no score: no bar
    }
    const rtl::OUString shapeName = office::ToOUString(name);
    const Reference<css::lang::XMultiServiceFactory> factory(document.model, UNO_QUERY_THROW);
    const Reference<css::drawing::XShape> bar(
        factory->createInstance("com.sun.star.drawing.RectangleShape"), UNO_QUERY_THROW);
    const Reference<css::beans::XPropertySet> properties(bar, UNO_QUERY_THROW);
    properties->setPropertyValue("AnchorType", Any(css::text::TextContentAnchorType_AS_CHARACTER));
    const auto length = FullBarLength(document, name) * std::min<int>(percentile, 100) / 100;
    bar->setSize(css::awt::Size(std::max(length, 1), report_layout::kBarHeight));
    anchor->getText()->insertTextContent(
        anchor->getStart(), Reference<css::text::XTextContent>(bar, UNO_QUERY_THROW), false);
    Reference<css::container::XNamed>(bar, UNO_QUERY_THROW)->setName(shapeName);
    // In one call, names in ascending order.  Opaque: in front of the cell,
    // whose background is the bar's track.
    const rtl::OUString names[] = {"FillColor", "LineStyle", "Opaque", "VertOrient"};
    const Any values[] = {Any(report_layout::kBarColor), Any(css::drawing::LineStyle_NONE),
                          Any(true), Any(css::text::VertOrientation::LINE_CENTER)};
    Reference<css::beans::XMultiPropertySet>(bar, UNO_QUERY_THROW)
        ->setPropertyValues(css::uno::Sequence<rtl::OUString>(names, 4),
                            css::uno::Sequence<Any>(values, 4));
    document.bars[name] = bar;
}

}  // namespace

std::int16_t LibreOfficeWord::Impl::ReadVariable(office::OfficeDocument& document,
                                                 const std::string& name) {
    double value = 0;
    if (const auto known = document.variables.find(name); known != document.variables.end()) {
        known->second->getPropertyValue("Value") >>= value;
        return static_cast<std::int16_t>(value);
    }
    const Reference<css::text::XTextFieldsSupplier> fields(document.model, UNO_QUERY_THROW);
    const auto masters = fields->getTextFieldMasters();
    const auto masterName = office::ToOUString("com.sun.star.text.fieldmaster.User." + name);
    if (!masters->hasByName(masterName)) {
        throw ZorvError(office_errors::kVariableMissing, "Object has been deleted.");
    }
    const Reference<css::beans::XPropertySet> master(masters->getByName(masterName),
                                                     UNO_QUERY_THROW);
    master->getPropertyValue("Value") >>= value;
    document.variables[name] = master;
    return static_cast<std::int16_t>(value);
}

std::string LibreOfficeWord::Impl::ReadProperty(office::OfficeDocument& document,
                                                const std::string& name) {
    const Reference<css::document::XDocumentPropertiesSupplier> supplier(document.model,
                                                                         UNO_QUERY_THROW);
    const Reference<css::beans::XPropertySet> properties(
        supplier->getDocumentProperties()->getUserDefinedProperties(), UNO_QUERY_THROW);
    rtl::OUString value;
    try {
        properties->getPropertyValue(office::ToOUString(name)) >>= value;
    } catch (const css::beans::UnknownPropertyException&) {
        throw ZorvError(office_errors::kInvalidArgument,
                        "The report has no custom property named '" + name + "'.");
    }
    return office::ToUtf8(value);
}

void LibreOfficeWord::Impl::RunMacro(const std::string& name) {
    namespace macros = report::macros;
    using Macro = void (*)(Impl&, office::OfficeDocument&);
    static const std::map<std::string, Macro> kMacros = {
        {LowerAscii(std::string(macros::kOnOpen)),
         [](Impl& impl, office::OfficeDocument& document) {
             impl.saveFolderAtOpen = impl.saveFolder;
             StampReportDate(document);
             document.ViewCursor()->gotoStart(false);
         }},
        // LibreOffice has no background printing to switch off: PrintOut
        // always waits until the document is handed over.
        {LowerAscii(std::string(macros::kDontPrintInTheBackground)),
         [](Impl&, office::OfficeDocument&) {}},
        {LowerAscii(std::string(macros::kGoToEndOfDocument)),
         [](Impl&, office::OfficeDocument& document) { document.ViewCursor()->gotoEnd(false); }},
        {LowerAscii(std::string(macros::kUpdateFields)),
         [](Impl&, office::OfficeDocument& document) {
             RemoveUnusedZoneRows(document);
             const Reference<css::text::XTextFieldsSupplier> supplier(document.model,
                                                                      UNO_QUERY_THROW);
             Reference<css::util::XRefreshable>(supplier->getTextFields(), UNO_QUERY_THROW)
                 ->refresh();
         }},
        {LowerAscii(std::string(macros::kGoToStartOfDocument)),
         [](Impl&, office::OfficeDocument& document) { document.ViewCursor()->gotoStart(false); }},
        {LowerAscii(std::string(macros::kChangeDirectoryToSaveIn)),
         [](Impl& impl, office::OfficeDocument& document) {
             const auto transfer = std::string(
                 TrimBlanks(impl.ReadProperty(document, std::string(report::kTransferProperty))));
             // The folder's path has done its work: it leaves the report now,
             // so that no saved or printed report carries the user's folders.
             ClearTransfer(document);
             std::error_code ec;
             if (transfer.empty() || !fs::is_directory(transfer, ec)) {
                 throw ZorvError(errors::kPathNotFound,
                                 "The folder '" + transfer +
                                     "' for the reports does not exist.  Choose another folder "
                                     "for the reports.");
             }
             impl.saveFolder = fs::absolute(transfer, ec);
             // A viewed report saved by the user through the office's Save
             // As dialog is offered the report folder too: the dialog starts
             // in the office's work folder (this instance's own profile).
             auto workFolder = impl.saveFolder->lexically_normal();
             if (!workFolder.has_filename()) {
                 workFolder = workFolder.parent_path();  // no trailing "/" in the office's path
             }
             const Reference<css::beans::XPropertySet> paths(
                 css::util::thePathSettings::get(impl.remoteContext), UNO_QUERY_THROW);
             paths->setPropertyValue("Work", Any(office::ToOUString(office::FileUrl(workFolder))));
         }},
        // The report no longer names the template, so opening it later never
        // offers to bring the template's styles in.
        {LowerAscii(std::string(macros::kNoTemplateSave)),
         [](Impl&, office::OfficeDocument& document) {
             const Reference<css::document::XDocumentPropertiesSupplier> supplier(document.model,
                                                                                  UNO_QUERY_THROW);
             const auto properties = supplier->getDocumentProperties();
             properties->setTemplateName("");
             properties->setTemplateURL("");
             RemoveUserPropertiesButTransfer(document);
         }},
        // Reports made here never refuse to be closed, so there is nothing to
        // lift.
        {LowerAscii(std::string(macros::kAllowClose)), [](Impl&, office::OfficeDocument&) {}},
        {LowerAscii(std::string(macros::kResetSettings)),
         [](Impl& impl, office::OfficeDocument&) { impl.saveFolder = impl.saveFolderAtOpen; }},
        {LowerAscii(std::string(macros::kDontPromptForSaving)),
         [](Impl&, office::OfficeDocument& document) {
             Reference<css::util::XModifiable>(document.model, UNO_QUERY_THROW)->setModified(false);
         }},
    };

    const auto lower = LowerAscii(name);
    if (const auto macro = kMacros.find(lower); macro != kMacros.end()) {
        macro->second(*this, Active());
        return;
    }
    for (int ability = 1; ability <= kAbilityCount; ++ability) {
        const auto variable = report::PercentileVariable(ability);
        if (lower != LowerAscii(variable)) {
            continue;
        }
        auto& document = Active();
        const auto percentile = ReadVariable(document, variable);
        const std::string code(report::kAbilityCodes[ability - 1]);
        ReplaceTextAfter(
            document, report_layout::PercentileTextBookmark(code),
            percentile < 0 ? std::string(report_layout::kNoScoreText) : std::to_string(percentile));
        DrawPercentileBar(document, report_layout::PercentileBarBookmark(code), percentile);
        return;
    }
    throw ZorvError(word_errors::kMacroMissing, "Unable to run the specified macro");
}

}  // namespace zorv
