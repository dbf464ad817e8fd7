#!/bin/sh
# Writes the user guide as one HTML page from its Markdown with cmark-gfm (tables included), for
# the desktop's browser: user-guide-html.sh GUIDE.md OUTPUT.html. The pictures stay beside it.
set -eu

guide=$1 output=$2
{
    cat <<'HEAD'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quenmoor user guide</title>
<style>
body { font-family: sans-serif; line-height: 1.5; max-width: 60em; margin: 2em auto; padding: 0 1em; }
img { max-width: 100%; border: 1px solid #ccc; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
code, pre { background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
</style>
</head>
<body>
HEAD
    # Headings get the anchors the guide's contents link to, as Markdown viewers make them.
    cmark-gfm --extension table --extension autolink "$guide" |
        perl -pe 's{<(h[1-3])>(.*?)</h[1-3]>}{my ($h, $t) = ($1, $2); (my $id = lc $t) =~ s/<[^>]*>//g;
            $id =~ s/[^a-z0-9 -]//g; $id =~ s/ /-/g; "<$h id=\"$id\">$t</$h>"}ge'
    printf '</body>\n</html>\n'
} >"$output.part"
mv "$output.part" "$output"
