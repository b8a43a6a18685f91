#include "bgraph/render/symbols.h"

#include <map>
#include <string>

#include "base/strings.h"
#include "bgraph/model/names.h"

namespace {

// One entry for each name ever asked for, which finds its bitmap for as long as any drawing holds it.
std::map<std::string, std::weak_ptr<const BgrSymbolBitmap>, std::less<>>& loaded() {
    static std::map<std::string, std::weak_ptr<const BgrSymbolBitmap>, std::less<>> bitmaps;
    return bitmaps;
}

UniqueBitmap loadBitmap(const std::string& name) {
    for (const HINSTANCE module : {bgrResourceModule(), rvModule()}) {
        if (module) {
            if (UniqueBitmap bitmap{LoadBitmapA(module, name.c_str())})
                return bitmap;
        }
    }
    return nullptr;
}

}  // namespace

BgrSymbolBitmap::BgrSymbolBitmap(UniqueBitmap bitmap) : bitmap_{std::move(bitmap)} {
    GetObjectA(bitmap_.get(), sizeof info_, &info_);
}

BgrSymbolBitmapRef bgrLoadSymbolBitmap(std::string_view name) {
    auto& bitmaps = loaded();
    if (const auto found = bitmaps.find(name); found != bitmaps.end()) {
        if (BgrSymbolBitmapRef shared = found->second.lock())
            return shared;
    }
    std::string key{name};
    UniqueBitmap bitmap = loadBitmap(key);
    if (!bitmap)
        return nullptr;
    auto shared = std::make_shared<const BgrSymbolBitmap>(std::move(bitmap));
    bitmaps.insert_or_assign(std::move(key), shared);
    return shared;
}

BgrSymbolBitmapRef bgrSymbolBitmap(int symbol) {
    if (symbol < BGR_SYMBOL_HOLLOW_BOX || symbol > BGR_SYMBOL_LAST)
        return nullptr;
    const std::optional<std::string> name = bgrNameOf(BgrFamily::Symbol, symbol);
    return name ? bgrLoadSymbolBitmap(*name) : nullptr;
}
