// The saved player record as the data store reads it: text from the store, parsed and
// read field by field. Anything but a clean answer or a named error is a finding.
#include <cstdint>
#include <string>

#include "engine/core/json.h"
#include "engine/scene/content_error.h"
#include "engine/scene/reflect.h"
#include "game/core/data_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ink::Json j = ink::ParseJson(text);
        inkway::DataManager::UserData rec;
        ink::FromJson(j, rec);
        (void)ink::DumpJson(ink::ToJson(rec));
    } catch (const ink::JsonError&) {
    } catch (const ink::FieldError&) {
    }
    return 0;
}
