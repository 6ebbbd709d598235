#include "export/output_naming.hpp"

#include <algorithm>
#include <functional>

#include "text/file_extension.hpp"

namespace {

constexpr std::string_view text_extension = ".txt";
constexpr std::size_t first_places = 64;

// The place of name in places: where it stands, else the free place where it would.
std::size_t place_of(const std::vector<std::string_view>& places, std::string_view name)
{
    const std::size_t mask = places.size() - 1;
    std::size_t at = std::hash<std::string_view>{}(name) & mask;
    while (places[at].data() != nullptr && places[at] != name)
        at = (at + 1) & mask;
    return at;
}

// The name, taken and kept where it was free; a view without data where it was
// taken already.
std::string_view take(TakenNames& taken, std::string_view name)
{
    if (2 * (taken.count + 1) > taken.places.size()) {
        std::vector<std::string_view> places(std::max(first_places, 2 * taken.places.size()));
        for (const std::string_view kept : taken.places)
            if (kept.data() != nullptr)
                places[place_of(places, kept)] = kept;
        taken.places = std::move(places);
    }
    std::string_view& place = taken.places[place_of(taken.places, name)];
    if (place.data() != nullptr)
        return {};
    place = keep_text(taken.names, {name});
    ++taken.count;
    return place;
}

// The first of the candidates that is not taken yet, taken: first, then stem~2
// and tail, stem~3 and tail and so on.
std::string_view take_first_free(TakenNames& taken, std::string_view first, std::string_view stem, std::string_view tail)
{
    std::string_view name = take(taken, first);
    for (unsigned number = 2; name.data() == nullptr; ++number) {
        taken.candidate.assign(stem).append("~").append(std::to_string(number)).append(tail);
        name = take(taken, taken.candidate);
    }
    return name;
}

}  // namespace

std::string_view take_text_name(TakenNames& taken, std::string_view source_name)
{
    taken.candidate.assign(without_extension(source_name)).append(text_extension);
    const std::string_view short_name = take(taken, taken.candidate);
    if (short_name.data() != nullptr)
        return short_name;
    taken.candidate.assign(source_name).append(text_extension);
    return take_first_free(taken, taken.candidate, source_name, text_extension);
}

std::string_view take_folder_name(TakenNames& taken, std::string_view source_name)
{
    return take_first_free(taken, source_name, source_name, "");
}
