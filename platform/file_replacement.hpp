// A file written under a name of its own beside its target and put in its place
// only once it is whole: a run that ends before then leaves the target as it
// was, and a link standing at the target's name is replaced, never written
// through.
#pragma once
#include "platform/owned_files.hpp"

// When a text's descriptor closes, against the commit that puts it in place.
enum class TextClosing : bool { before_link, after_link };
// after_link where the file system of the directory (a descriptor) tells
// nothing when a file closes, as it writes nothing back then (ext2/3/4, XFS,
// tmpfs); before_link elsewhere (NFS or FUSE may tell of a write that failed).
TextClosing text_closing_in(int at_directory);

// Creates the work file ".LEAF.XXXXXX" in target's directory, exclusively, and
// records it as the run's own file work_file. When the target is the user's own
// regular file with one link, the work file gets its group, ACL, user extended
// attributes and permission bits (its group and other bits cleared where the
// group or the ACL cannot be given); otherwise 0666 less the umask. -1, with
// the reason in errno, when it cannot be created or the target is a directory.
int begin_replacement(OwnedFile work_file, const char* target);
// As begin_replacement, but the text is written to a file without a name in
// target's directory (0666 less the umask), which the commit links in at
// target: a new file never shows a work name, and one the run leaves
// unfinished is gone with the run. Only the commit meets what stands at target,
// and does then what begin_replacement does at the start: a directory refuses
// the text, the user's own file lends it its access, and the text replaces
// what stands. Where the file system makes no file without a name, a work name
// as begin_replacement's. target is looked up in at_directory (a directory's
// descriptor), the file made there, and the commit's target too: whatever is
// renamed on the way to that directory meanwhile, the text lands in it.
//
// With TextClosing::after_link the text's one descriptor is what the commit
// links in, and the caller closes it only after the commit (or the deletion);
// with before_link a second one is kept for the link, and the caller closes its
// own first, as on a file system that can tell of a cut text only at a close.
int begin_output_file(OwnedFile work_file, const char* target, int at_directory = AT_FDCWD,
                      TextClosing closing = TextClosing::before_link);
// Puts the work file begun for target (by either) in target's place and deletes what
// stood there; false (target as it was, the work file still recorded) when it
// cannot, as when a directory stands at target (errno EISDIR).
bool commit_replacement(OwnedFile work_file, const char* target);
// Puts the work file begun for target at target only where nothing stands;
// false (the work file still recorded; errno EEXIST when something stands
// there) when it cannot.
bool commit_new_file(OwnedFile work_file, const char* target);
