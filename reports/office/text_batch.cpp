/*
 * Adds a Basic library with two routines to the office's application libraries, then calls them to
 * set many bookmark texts, or to list every bookmark's place, in one call each.
 * MakeBookmarkScripts installs the module and returns handles to both routines, or null handles
 * when a step fails. The other two functions take those handles; with a null handle or a refused
 * call, they fall back to working bookmark by bookmark. A RuntimeException from the office is
 * passed on to the caller rather than turned into a fallback.
 */
#include "reports/office/text_batch.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/XScriptProviderFactory.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <cstddef>
#include <optional>

namespace zorv::office {

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

// The script URLs in MakeBookmarkScripts are built from this name and kModule, so both must match
// the library and module inserted there.
constexpr char kLibrary[] = "ZorvReportTexts";
constexpr char kModule[] = "BookmarkTexts";

// Returns the index of the first text it could not set, or -1 when all are
// set.  Indexes count from 0 in the order given.
constexpr char kSource[] = R"basic(Option Explicit

Function SetTexts(oDocument As Object, aNames As Variant, aTexts As Variant) As Long
    Dim oBookmarks As Object
    Dim i As Long
    i = LBound(aNames)
    On Error GoTo Failed
    oBookmarks = oDocument.getBookmarks()
    For i = LBound(aNames) To UBound(aNames)
        oBookmarks.getByName(aNames(i)).getAnchor().setString(aTexts(i))
    Next i
    SetTexts = -1
    Exit Function
Failed:
    SetTexts = i - LBound(aNames)
End Function

' Each bookmark's name after "1" when it stands in a table, else "0".
Function BookmarkPlaces(oDocument As Object) As Variant
    Dim oBookmarks As Object
    Dim aNames As Variant
    Dim aPlaces() As String
    Dim oTable As Variant
    Dim i As Long
    oBookmarks = oDocument.getBookmarks()
    aNames = oBookmarks.getElementNames()
    If UBound(aNames) < LBound(aNames) Then
        BookmarkPlaces = aPlaces
        Exit Function
    End If
    ReDim aPlaces(LBound(aNames) To UBound(aNames))
    For i = LBound(aNames) To UBound(aNames)
        oTable = oBookmarks.getByName(aNames(i)).getAnchor().TextTable
        If IsNull(oTable) Or IsEmpty(oTable) Then
            aPlaces(i) = "0" & aNames(i)
        Else
            aPlaces(i) = "1" & aNames(i)
        End If
    Next i
    BookmarkPlaces = aPlaces
End Function
)basic";

}  // namespace

BookmarkScripts MakeBookmarkScripts(const Reference<css::uno::XComponentContext>& context) {
    try {
        const auto manager = context->getServiceManager();
        const Reference<css::script::XLibraryContainer> libraries(
            manager->createInstanceWithContext(
                "com.sun.star.script.ApplicationScriptLibraryContainer", context),
            UNO_QUERY);
        // Both handles stay null, so callers set each text through its own call.
        if (!libraries.is()) {
            return {};
        }
        BookmarkScripts scripts;
        const rtl::OUString library = rtl::OUString::createFromAscii(kLibrary);
        // A library of this name that already exists is left untouched, and no scripts are offered
        // for it.
        if (libraries->hasByName(library)) {
            return {};  // not ours: this instance's profile is fresh
        }
        const Reference<css::container::XNameContainer> modules = libraries->createLibrary(library);
        modules->insertByName(rtl::OUString::createFromAscii(kModule),
                              Any(rtl::OUString::createFromAscii(kSource)));
        const Reference<css::script::provider::XScriptProviderFactory> factories(
            context->getValueByName(
                "/singletons/com.sun.star.script.provider.theMasterScriptProviderFactory"),
            UNO_QUERY);
        if (!factories.is()) {
            return {};
        }
        // The provider gets an empty context; the URL's location=application points it at the
        // application libraries the module was added to.
        const auto provider = factories->createScriptProvider(Any(rtl::OUString()));
        // For "SetTexts" this yields
        // "vnd.sun.star.script:ZorvReportTexts.BookmarkTexts.SetTexts?language=Basic&location=application".
        const auto script = [&](const char* function) {
            return provider->getScript(rtl::OUString::createFromAscii("vnd.sun.star.script:") +
                                       rtl::OUString::createFromAscii(kLibrary) + "." +
                                       rtl::OUString::createFromAscii(kModule) + "." +
                                       rtl::OUString::createFromAscii(function) +
                                       "?language=Basic&location=application");
        };
        scripts.setTexts = script("SetTexts");
        scripts.places = script("BookmarkPlaces");
        return scripts;
    } catch (const css::uno::RuntimeException&) {
        throw;  // the office went away; the caller tells
    } catch (const css::uno::Exception&) {
        return {};
    }
}

bool SetBookmarkTexts(OfficeDocument& document,
                      const Reference<css::script::provider::XScript>& script,
                      const std::vector<BookmarkText>& texts) {
    // With no script, the result is false and the loop below sets every text one by one.
    bool usable = script.is();
    std::size_t first = 0;
    // An empty batch makes no call and returns whether a script exists.
    if (script.is() && !texts.empty()) {
        Sequence<rtl::OUString> names(static_cast<sal_Int32>(texts.size()));
        Sequence<rtl::OUString> values(static_cast<sal_Int32>(texts.size()));
        auto* name = names.getArray();
        auto* value = values.getArray();
        for (const auto& text : texts) {
            *name++ = text.bookmark;
            *value++ = text.text;
        }
        Sequence<sal_Int16> outIndexes;
        Sequence<Any> outValues;
        // The order of the arguments matches SetTexts(oDocument, aNames, aTexts).
        const Any argumentList[] = {Any(document.model), Any(names), Any(values)};
        const Sequence<Any> arguments(argumentList, 3);
        Any result;
        try {
            result = script->invoke(arguments, outIndexes, outValues);
        } catch (const css::uno::RuntimeException&) {
            throw;  // the office went away; the caller tells
        } catch (const css::uno::Exception&) {
            // The office refused to run the routine (macros switched off by
            // its administrator, for one): every text goes alone, now and
            // from here on.
            usable = false;
        }
        sal_Int32 failed = 0;
        // A negative result means the routine set every text. Otherwise it is the 0-based index of
        // the first text it failed on. With 5 texts and a failure at the third, it returns 2, so
        // texts 2 to 4 are retried below.
        if (usable && (!(result >>= failed) || failed < 0)) {
            return usable;
        }
        // A refused call starts the one-by-one loop at 0. A failing bookmark then throws the
        // office's own exception from BookmarkAnchor or setString.
        first = usable ? static_cast<std::size_t>(failed) : 0;
    }
    for (std::size_t index = first; index < texts.size(); ++index) {
        document.BookmarkAnchor(ToUtf8(texts[index].bookmark))->setString(texts[index].text);
    }
    return usable;
}

std::optional<std::vector<BookmarkPlace>> BookmarkPlacesByScript(
    OfficeDocument& document, const Reference<css::script::provider::XScript>& script) {
    if (!script.is()) {
        return std::nullopt;
    }
    Sequence<sal_Int16> outIndexes;
    Sequence<Any> outValues;
    const Any argumentList[] = {Any(document.model)};
    Any result;
    try {
        // The routine's single argument is the document model, as BookmarkPlaces(oDocument)
        // expects.
        result = script->invoke(Sequence<Any>(argumentList, 1), outIndexes, outValues);
    } catch (const css::uno::RuntimeException&) {
        throw;  // the office went away; the caller tells
    } catch (const css::uno::Exception&) {
        return std::nullopt;
    }
    std::vector<rtl::OUString> texts;
    Sequence<rtl::OUString> strings;
    Sequence<Any> values;
    // The Basic string array may arrive as a string sequence or as a sequence of Any. Both are
    // accepted, but one non-string element voids the whole list.
    if (result >>= strings) {
        texts.assign(strings.begin(), strings.end());
    } else if (result >>= values) {
        for (const auto& value : values) {
            rtl::OUString text;
            if (!(value >>= text)) {
                return std::nullopt;
            }
            texts.push_back(text);
        }
    } else {
        return std::nullopt;
    }
    std::vector<BookmarkPlace> places;
    for (const auto& text : texts) {
        // Each entry carries a one-character prefix before the name. "1ARBar" gives ARBar in a
        // table, and "0Title" gives Title outside one. An empty entry cannot be split, so the
        // caller falls back.
        if (text.isEmpty()) {
            return std::nullopt;
        }
        places.push_back({ToUtf8(text.copy(1)), text[0] == '1'});
    }
    return places;
}

}  // namespace zorv::office
