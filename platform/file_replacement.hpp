// A file written under a name of its own beside its target and put in its place
// only once it is whole: a run that ends before then leaves the target as it
// was, and a link standing at the target's name is replaced, never written
// through.
#pragma once
#include "platform/owned_files.hpp"

// Creates the work file ".LEAF.XXXXXX" in target's directory, exclusively, and
// records it as the run's own file work_file. When the target is the user's own
// regular file with one link, the work file gets its group, ACL, user extended
// attributes and permission bits (its group and other bits cleared where the
// group or the ACL cannot be given); otherwise 0666 less the umask. -1, with
// the reason in errno, when it cannot be created or the target is a directory.
int begin_replacement(OwnedFile work_file, const char* target);
// Puts the work file begun for target in target's place and deletes what
// stood there; false (target as it was, the work file still recorded) when it
// cannot, as when a directory stands at target.
bool commit_replacement(OwnedFile work_file, const char* target);
// Puts the work file begun for target at target only where nothing stands;
// false (the work file still recorded; errno EEXIST when something stands
// there) when it cannot.
bool commit_new_file(OwnedFile work_file, const char* target);
