// The summary of all keys, shown on one screen.
#pragma once

// Shows the summary in the text rows until any key is typed, then the text again.
void show_key_summary();
