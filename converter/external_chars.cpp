/*
 * Holds the shared external-character tables, zeroed until filled, which take_external_chars
 * converts into cell table entries.
 */
#include "converter/external_chars.hpp"

ExternalCharTables external_chars;
