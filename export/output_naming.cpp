#include "export/output_naming.hpp"

#include <algorithm>
#include <cstdint>

#include "text/file_extension.hpp"

namespace {

constexpr std::string_view text_extension = ".txt";
constexpr std::size_t first_places = 64;

// A name, as the two pieces it is made of: a source name (or its stem) and the
// tail put after it. The pieces are hashed and compared where they stand, so
// that a name is put together only once it is taken.
struct NameParts {
    std::string_view head;
    std::string_view tail;
};

// FNV-1a over the name's bytes.
std::size_t hash_of(NameParts name)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::string_view piece : {name.head, name.tail})
        for (const char byte : piece)
            hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
    return static_cast<std::size_t>(hash);
}

bool is_name(std::string_view kept, NameParts name)
{
    return kept.size() == name.head.size() + name.tail.size() && kept.starts_with(name.head) &&
           kept.ends_with(name.tail);
}

// The place of name in places: where it stands, else the free place where it would.
std::size_t place_of(const std::vector<std::string_view>& places, NameParts name)
{
    const std::size_t mask = places.size() - 1;
    std::size_t at = hash_of(name) & mask;
    while (places[at].data() != nullptr && !is_name(places[at], name))
        at = (at + 1) & mask;
    return at;
}

// Grows the table to hold count names.
void make_places(TakenNames& taken, std::size_t count)
{
    std::size_t size = std::max(first_places, taken.places.size());
    while (size < 2 * count)
        size *= 2;
    if (size == taken.places.size())
        return;
    std::vector<std::string_view> places(size);
    for (const std::string_view kept : taken.places)
        if (kept.data() != nullptr)
            places[place_of(places, {kept, ""})] = kept;
    taken.places = std::move(places);
}

// The name, taken and kept where it was free; a view without data where it was
// taken already.
std::string_view take(TakenNames& taken, NameParts name)
{
    make_places(taken, taken.count + 1);
    std::string_view& place = taken.places[place_of(taken.places, name)];
    if (place.data() != nullptr)
        return {};
    place = keep_text(taken.names, {name.head, name.tail});
    ++taken.count;
    return place;
}

// The first of the names that is not taken yet, taken: first, then stem~2 and
// tail, stem~3 and tail and so on.
std::string_view take_first_free(TakenNames& taken, NameParts first, std::string_view stem, std::string_view tail)
{
    std::string_view name = take(taken, first);
    for (unsigned number = 2; name.data() == nullptr; ++number) {
        taken.candidate.assign(stem).append("~").append(std::to_string(number));
        name = take(taken, {taken.candidate, tail});
    }
    return name;
}

}  // namespace

void make_room_for_names(TakenNames& taken, std::size_t more)
{
    make_places(taken, taken.count + more);
}

std::string_view take_text_name(TakenNames& taken, std::string_view source_name)
{
    const std::string_view short_name = take(taken, {without_extension(source_name), text_extension});
    if (short_name.data() != nullptr)
        return short_name;
    return take_first_free(taken, {source_name, text_extension}, source_name, text_extension);
}

std::string_view take_folder_name(TakenNames& taken, std::string_view source_name)
{
    return take_first_free(taken, {source_name, ""}, source_name, "");
}
