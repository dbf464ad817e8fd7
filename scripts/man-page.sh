#!/bin/sh
# Writes a program's manual page from its own --help and --version with help2man, so that the page
# cannot drift from the program: man-page.sh PROGRAM OUTPUT DESCRIPTION INCLUDE. INCLUDE holds the
# sections that --help does not (files, environment, see also). For quenmoor-cli every command its
# --help lists under "Commands:" gets a part of the COMMANDS section, made from "COMMAND --help"
# the same way, so that a new command appears in the page by itself.
set -eu

program=$1 output=$2 description=$3 include=$4
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$include" "$work/include.h2m"
# The version alone: the commit stays out of the page's footer.
version=$("$program" --version | sed -n '1s/^[^ ]* \([^ ]*\).*/\1/p')

commands=$("$program" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
if [ -n "$commands" ]; then
    printf '[COMMANDS]\n' >>"$work/include.h2m"
    for command in $commands; do
        # help2man reads a program: this one answers --help with the command's own text.
        cat >"$work/$name" <<SCRIPT
#!/bin/sh
case "\$1" in
--version) exec "$program" --version ;;
*) exec "$program" $command --help ;;
esac
SCRIPT
        chmod +x "$work/$name"
        printf '.SS %s\n' "$command" >>"$work/include.h2m"
        # The command's synopsis and description, without the page header around them.
        help2man --no-info --no-discard-stderr --name=x --version-string="$version" "$work/$name" |
            sed -n '/^\.SH SYNOPSIS$/,$p' | sed -e '/^\.SH SYNOPSIS$/d' -e 's/^\.SH DESCRIPTION$/.PP/' \
            >>"$work/include.h2m"
    done
fi

help2man --no-info --no-discard-stderr --name="$description" --include="$work/include.h2m" \
    --version-string="$version" --output="$work/page.1" "$program"
mv "$work/page.1" "$output"
