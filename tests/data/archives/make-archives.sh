#!/bin/sh
# Makes the LZH archives of the archive tests, once, with a real archiver:
# Debian's jlha-utils (/usr/bin/lha, not our own lha). The documents inside come
# from the fixture builder (make_oasys_document); the expected .LOD texts are
# written here from their UTF-8 wording, so nothing under test makes them.
#
#   tests/data/archives/make-archives.sh BUILDER [CASE...]
#
# BUILDER is the path of make_oasys_document; the cases (titled pilot listing
# broken paths names large) are made anew, all of them when none is named.
# JLHA names the archiver when it is not /usr/bin/lha. The results are
# committed; run this again only to change the fixtures.
set -eu
builder=$(realpath "$1")
shift
cases=${*:-titled pilot listing broken paths names large}
jlha=${JLHA:-/usr/bin/lha}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A type 2 document of 20 cells a line whose first line tells it apart.
make_document() { # FILE FIRST_LINE
    cat > "$work/description.txt" <<END
type 2
record_cells 20
line_cells 20
edition 1
title "試験文書"
last_block_records 2
line "$2"
line "以上"
END
    "$builder" "$work/description.txt" "$1"
}

# The .LOD text the converter writes for such a document converted as NAME: the
# title shows all 25 cells, padded with full-width spaces.
expected_lod() { # FILE FIRST_LINE NAME
    padding=$(printf '　%.0s' $(seq 21))
    printf '『試験文書%s』  第1版  40半角文字／行\n%s\n以上\n%s\n' "$padding" "$2" "$3" |
        sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$1"
}

# A DOS text file in Shift-JIS.
dos_text() { # FILE TEXT
    printf '%s' "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$1"
}

# A member document, kept beside the archive with the .LOD expected when the
# run converts it under DOCUMENT_NAME.
add_member() { # CASE NAME FIRST_LINE DOCUMENT_NAME
    mkdir -p "$here/$1/members" "$here/$1/expected"
    make_document "$work/$1/$2" "$3"
    cp "$work/$1/$2" "$here/$1/members/$2"
    expected_lod "$here/$1/expected/${4%.*}.LOD" "$3" "$4"
}

# wanted CASE: true when CASE is to be made; it starts empty.
wanted() {
    case " $cases " in
    *" $1 "*) rm -rf "${here:?}/$1" "$work/$1"; mkdir -p "$work/$1"; return 0 ;;
    *) return 1 ;;
    esac
}

# titled: both title lists (so the second is never asked for) and numbered
# documents; header level 2, -lh5-.
if wanted titled; then
dos_text "$work/titled/OASDIR.TXT" "  3 三番の文書
 12 十二番の文書
"
dos_text "$work/titled/MOBPILOT.DAT" "OA0007.BIN 七番の文書
"
add_member titled OA0000.BIN "零番の文書です。" OA0000.BIN
add_member titled OA0003.BIN "三番の文書です。" OA0003.BIN
add_member titled OA0007.BIN "七番の文書です。" OA0007.BIN
add_member titled OA0012.BIN "十二番の文書です。" OA0012.BIN
add_member titled OA01234.BIN "千二百三十四番です。" OA01234.BIN
(cd "$work/titled" && $jlha c2o5 DOCS.LZH OASDIR.TXT MOBPILOT.DAT OA0000.BIN OA0003.BIN OA0007.BIN OA0012.BIN OA01234.BIN)
cp "$work/titled/DOCS.LZH" "$work/titled/OASDIR.TXT" "$here/titled/"
fi

# pilot: only the second title list; one member stored in lower case; header
# level 1, -lh6-.
if wanted pilot; then
dos_text "$work/pilot/MOBPILOT.DAT" "DOC1.BIN 一つ目の文書
DOC2.BIN 二つ目の文書
"
add_member pilot DOC1.BIN "一つ目の文書です。" DOC1.BIN
add_member pilot doc2.bin "二つ目の文書です。" DOC2.BIN
(cd "$work/pilot" && $jlha c1o6 PILOT.LZH MOBPILOT.DAT DOC1.BIN doc2.bin)
cp "$work/pilot/PILOT.LZH" "$work/pilot/MOBPILOT.DAT" "$here/pilot/"
fi

# listing: neither title list; one member in lower case; header level 0, -lh7-.
if wanted listing; then
add_member listing OA0001.BIN "一番の文書です。" OA0001.BIN
add_member listing memo.bin "メモの文書です。" memo.bin
(cd "$work/listing" && $jlha c0o7 PLAIN.LZH OA0001.BIN memo.bin)
cp "$work/listing/PLAIN.LZH" "$here/listing/"
printf 'OA0001.BIN\nmemo.bin\n' > "$here/listing/expected/listing.txt"
fi

# broken: a stored (-lh0-) member with one byte of its data changed, so that
# only its CRC tells; and a file that is no archive at all. It takes its member
# from the listing case.
if wanted broken; then
cp "$here/listing/members/OA0001.BIN" "$work/broken/OA0001.BIN"
(cd "$work/broken" && $jlha c0z BROKEN.LZH OA0001.BIN)
header_bytes=$(( $(od -An -tu1 -N1 "$work/broken/BROKEN.LZH") + 2 ))
printf 'X' | dd of="$work/broken/BROKEN.LZH" bs=1 seek=$((header_bytes + 100)) conv=notrunc status=none
mkdir -p "$here/broken"
cp "$work/broken/BROKEN.LZH" "$here/broken/"
printf 'This is a text file, not an LZH archive.\n' > "$here/broken/NOTLZH.LZH"
fi

# paths: members stored with directories, one of them reaching out with "..";
# header level 2, -lh5-.
if wanted paths; then
mkdir -p "$work/paths/top/sub"
printf 'inner\n' > "$work/paths/top/sub/INNER.BIN"
printf 'escape\n' > "$work/paths/ESCAPE.BIN"
(cd "$work/paths/top" && $jlha c2o5 ../PATHS.LZH sub/INNER.BIN ../ESCAPE.BIN)
mkdir -p "$here/paths/expected"
cp "$work/paths/PATHS.LZH" "$here/paths/"
printf 'INNER.BIN\nESCAPE.BIN\n' > "$here/paths/expected/listing.txt"
fi

# names: members whose names must never be written or shown as they stand: one
# that retitles the terminal (ESC ] 0 ; ... BEL), a hidden .profile, and a plain
# document beside them; a title list that offers the hidden one. Header level 2,
# -lh5-.
if wanted names; then
retitle=$(printf '\033]0;owned\007.BIN')
dos_text "$work/names/MOBPILOT.DAT" ".profile 設定
"
printf 'touch planted\n' > "$work/names/.profile"
printf 'retitle\n' > "$work/names/$retitle"
add_member names OA0001.BIN "一番の文書です。" OA0001.BIN
(cd "$work/names" && $jlha c2o5 NAMES.LZH MOBPILOT.DAT .profile "$retitle" OA0001.BIN)
cp "$work/names/NAMES.LZH" "$work/names/MOBPILOT.DAT" "$here/names/"
printf 'MOBPILOT.DAT\n.profile\n%s\nOA0001.BIN\n' "$retitle" > "$here/names/expected/listing.txt"
fi

# large: one member of 256 MiB of zero bytes in an archive of 2 KB, so that an
# extraction runs long enough to be interrupted; header level 2, -lh7-.
if wanted large; then
head -c 268435456 /dev/zero > "$work/large/ZERO.BIN"
(cd "$work/large" && $jlha c2o7 LARGE.LZH ZERO.BIN)
mkdir -p "$here/large"
cp "$work/large/LARGE.LZH" "$here/large/"
fi
