// Picking one document out of an LZH archive.
#pragma once

// Lets the user choose a document of the archive named by run_settings.document_name,
// has it extracted into the current directory and puts its name into document_name.
// Ends the run (status 2) when no document can be had.
void select_archive_document();
