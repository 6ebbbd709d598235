// Picking one document out of an LZH archive.
#pragma once

// Lets the user choose a document of the archive named by run_settings.document_name,
// has it extracted into the current directory and puts its name into document_name.
// Sets run_settings.from_archive only when this run extracted that file itself, so
// a file that was there before is never deleted at the end of the run.
// Ends the run (status 2) when no document can be had.
void select_archive_document();
