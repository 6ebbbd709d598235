// The files a run has made and must not leave behind: a fixed table of names,
// filled before it is needed, so that every way out can delete them, a signal
// handler too. A file is recorded in the same step that makes it (or just
// before a child makes it), with the ending signals held, and forgotten in the
// same step that deletes or renames it; a file without a name, which a signal
// can never leave behind, is made and linked in without holding them. A file made in a directory named by a
// descriptor (at_directory) keeps that descriptor: its name, and every name it
// is renamed or linked to, is looked up there, so that nothing renamed on the
// way to the directory meanwhile leads it elsewhere. The descriptor must stay
// open while the file is recorded.
#pragma once
#include <cstddef>
#include <fcntl.h>
#include <span>
#include <sys/types.h>

// A place in the table; each program names the places of its own files.
enum class OwnedFile : std::size_t {};
inline constexpr std::size_t owned_file_capacity = 8;

// Records name as the run's, to be deleted on the way out. descriptor, when not
// -1, is closed when the file is deleted or forgotten (it holds the file's lock).
// False, with nothing recorded, when the name does not fit.
bool own_file(OwnedFile which, const char* name, int descriptor = -1);
// Creates a new file of a name of its own, 0600: pattern ends in "XXXXXX", which
// becomes the name's unique part; pattern then holds the name. -1 on failure.
int create_owned_unique_file(OwnedFile which, std::span<char> pattern, int at_directory = AT_FDCWD);
// Creates a new directory of a name of its own, 0700, as create_owned_unique_file
// does a file; false on failure. It is removed as the files are, once empty: the
// files in it are recorded in places before its own.
bool create_owned_unique_directory(OwnedFile which, std::span<char> pattern);
// Creates a new file without a name in directory, of mode (less the umask, as
// for any new file), where the file system makes one (O_TMPFILE): no name of it
// shows in the directory, and a run that ends before it is named leaves nothing
// behind. It is recorded by a descriptor of its own, which the caller's may
// close before; or, where descriptor_lent, by the caller's own, which the
// caller then closes only once the file is linked in or deleted. -1 on failure.
int create_owned_unnamed_file(OwnedFile which, const char* directory, int at_directory, mode_t mode,
                              bool descriptor_lent);
// Gives the file without a name a name of its own in pattern's directory (in
// the file's at_directory), as
// create_owned_unique_file makes one; it is then recorded by that name. False
// when it cannot (the file still recorded as it was).
bool name_owned_file(OwnedFile which, std::span<char> pattern);
// The recorded name ("" when none, or when the file has no name yet).
const char* owned_file_name(OwnedFile which);
// The directory the file's names are looked up in (AT_FDCWD for a path).
int owned_file_directory(OwnedFile which);
// The descriptor a file without a name is recorded by; -1 for any other file.
int owned_unnamed_descriptor(OwnedFile which);
// Renames the file to target (looked up in the file's at_directory, as are the
// targets below), replacing target, and forgets it (false for a file without a
// name).
bool rename_owned_file(OwnedFile which, const char* target);
// Renames the file to target only where nothing stands (gives a file without
// a name that name), and forgets it; false
// (errno EEXIST when something stands there) when it cannot.
bool rename_owned_file_anew(OwnedFile which, const char* target);
// Exchanges the names of the file and of what stands at target, in one step:
// target then names the file, and the recorded name, still the run's to
// delete, names what stood at target. False, nothing changed, when nothing
// stands at target, the file has no name, or the file system cannot exchange
// names.
bool exchange_owned_file(OwnedFile which, const char* target);
// Whether a directory stands at the file's recorded name (after an exchange).
bool owned_name_is_directory(OwnedFile which);
// Deletes the file, if one is recorded, and forgets it.
void delete_owned_file(OwnedFile which);
// Tells every name the file at which is to be made at, in told, before it is
// made, and "" once it is put in place or deleted (or its making failed), for
// another process that may outlive this one to delete (a name that does not
// fit is told as ""). told must last as long as the table is used.
void tell_names_made(OwnedFile which, std::span<char> told);
// Deletes every recorded file, in the order of their places. Async-signal-safe.
void delete_owned_files();
