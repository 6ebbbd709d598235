#!/bin/sh
# Writes the shipped definition file to standard output.
# Lines 1-48: eight JIS rows 0x28-0x2F, six lines each; a line's 8-column label
# names the sixteen codes it covers (2820-2F: 0x2820 to 0x282F), then each code
# as '=' and the two Shift-JIS bytes of its replacement. Row 0x28 cells 0x21-0x40
# become the JIS X 0208 ruled-line characters of the same code (Shift-JIS 84 9F
# to 84 BE); every other code becomes the geta mark (81 AC). Line 49 names the
# viewer, so that a PAGER meant for other programs does not take its place.
set -eu

byte() {
  printf "\\$(printf '%03o' "$1")"
}

cell() {  # row cell
  if [ "$1" -eq $((0x28)) ] && [ "$2" -ge $((0x21)) ] && [ "$2" -le $((0x40)) ]; then
    printf '='; byte $((0x84)); byte $(($2 + 0x7E))
  else
    printf '='; byte $((0x81)); byte $((0xAC))
  fi
}

row=$((0x28))
while [ "$row" -le $((0x2F)) ]; do
  line=0
  while [ "$line" -le 5 ]; do
    first=$((0x20 + 16 * line))
    printf '%02X%02X-%02X ' "$row" "$first" $((first + 15))
    k=0
    while [ "$k" -le 15 ]; do
      cell "$row" $((first + k))
      k=$((k + 1))
    done
    printf '\r\n'
    line=$((line + 1))
  done
  row=$((row + 1))
done
printf 'teskv\r\n'
