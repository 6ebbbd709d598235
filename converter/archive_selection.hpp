// Picking one document out of an LZH archive.
#pragma once

// Lets the user choose a document of the archive named by run_settings.document_name,
// has it extracted into the run's own directory (made 0700 in TMP's directory,
// or in /tmp; removed on every way out), puts its bare name into document_name
// and its path into extracted_member_path, and sets from_archive. Ends the run
// (status 2) when no document can be had, and (status 1, as for a document that
// cannot be opened) when the member picked from the listing cannot be extracted.
void select_archive_document();
