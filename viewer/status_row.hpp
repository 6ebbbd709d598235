// The screen's last row between prompts and messages: until the first key,
// where help is; from then on where the reader is, in reverse video, as a
// pager shows it: the file's name, the lines on the text rows, of how many and
// how far through once the whole text is read, the share of a regular file's
// bytes read while it is still being read, and the end mark when the last line
// is on the screen. A text cut short shows its notice there instead.
#pragma once

// A new run: the help stands there until the first key.
void start_status_row();
// The first key has been read: the status takes the help's place.
void note_first_key();
// Draws the last row, unless a prompt or a message stands there, and when it
// changed since it was drawn.
void draw_status_row();
// What the last row shows is no longer known: the next draw draws it.
void forget_status_row();
// Reads the text on while no key is pressed, as far as the viewer reads
// ahead, drawing the lines that come onto text rows still empty and the status.
void read_ahead_until_key();
