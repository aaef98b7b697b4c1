/*
 * Converts names between UTF-8 and stored bytes; when a conversion has no result, either direction
 * falls back to the bytes given.
 */
#include "tools/lha/stored_names.h"

#include "tools/standin/names.h"

namespace lha {

std::string decodeStoredName(std::string_view bytes, std::uint8_t osType, std::string_view codePage) {
    const bool unixLike = osType == 'U' || osType == 'J' || osType == 'm';
    if (unixLike && standin::isUtf8(bytes))
        return std::string(bytes);
    if (std::optional<std::string> d =
            standin::decodeName(bytes, codePage.empty() ? standin::kDosCodePage : codePage))
        return *d;
    return std::string(bytes);
}

StoredName encodeStoredName(std::string_view utf8) {
    if (std::optional<std::string> e = standin::encodeName(utf8, standin::kDosCodePage))
        return {*e, 'M'};
    // 'U' makes decodeStoredName test for UTF-8 first, so valid UTF-8 comes back unchanged
    // whatever codePage says.
    return {std::string(utf8), 'U'};
}

} // namespace lha
