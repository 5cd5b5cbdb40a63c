#include "reports/office/text_batch.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/XScriptProviderFactory.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <cstddef>

namespace zorv::office {

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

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
)basic";

}  // namespace

Reference<css::script::provider::XScript> MakeBookmarkTextScript(
    const Reference<css::uno::XComponentContext>& context) {
    try {
        const auto manager = context->getServiceManager();
        const Reference<css::script::XLibraryContainer> libraries(
            manager->createInstanceWithContext(
                "com.sun.star.script.ApplicationScriptLibraryContainer", context),
            UNO_QUERY);
        if (!libraries.is()) {
            return {};
        }
        const rtl::OUString library = rtl::OUString::createFromAscii(kLibrary);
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
        const auto provider = factories->createScriptProvider(Any(rtl::OUString()));
        return provider->getScript(rtl::OUString::createFromAscii("vnd.sun.star.script:") +
                                   rtl::OUString::createFromAscii(kLibrary) + "." +
                                   rtl::OUString::createFromAscii(kModule) +
                                   ".SetTexts?language=Basic&location=application");
    } catch (const css::uno::RuntimeException&) {
        throw;  // the office went away; the caller tells
    } catch (const css::uno::Exception&) {
        return {};
    }
}

bool SetBookmarkTexts(OfficeDocument& document,
                      const Reference<css::script::provider::XScript>& script,
                      const std::vector<BookmarkText>& texts) {
    bool usable = script.is();
    std::size_t first = 0;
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
        if (usable && (!(result >>= failed) || failed < 0)) {
            return usable;
        }
        first = usable ? static_cast<std::size_t>(failed) : 0;
    }
    for (std::size_t index = first; index < texts.size(); ++index) {
        document.BookmarkAnchor(ToUtf8(texts[index].bookmark))->setString(texts[index].text);
    }
    return usable;
}

}  // namespace zorv::office
