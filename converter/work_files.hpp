// The converter's own files, each in its place of the run's owned files: every
// way out deletes those still recorded.
#pragma once
#include "platform/owned_files.hpp"

namespace work_file {
inline constexpr OwnedFile temporary{0};           // the text file the viewer is shown
inline constexpr OwnedFile text_being_written{1};  // the .LOD's text before it is renamed into place
inline constexpr OwnedFile title_list{2};          // the work files of the archive selection
inline constexpr OwnedFile second_title_list{3};
inline constexpr OwnedFile selection{4};
inline constexpr OwnedFile member{5};              // the document extracted from an archive
// The archive selection's own directory, which holds its work files and the
// member; removed after them.
inline constexpr OwnedFile archive_directory{6};
static_assert(static_cast<std::size_t>(archive_directory) < owned_file_capacity);
}  // namespace work_file
