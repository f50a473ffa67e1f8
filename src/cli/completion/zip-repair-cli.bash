# Tab completion of zip-repair-cli in bash: the commands, each command's options and values, folders after
# --output, any file after --password-file and, for archives, .zip files and the first volumes .zip.001 of split
# ones (and folders to walk into).
_zip_repair_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    if ((COMP_CWORD == 1)); then
        local first='scan repair extract'
        [[ $cur == -* ]] && first='--help --version'
        mapfile -t COMPREPLY < <(compgen -W "$first" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]} options
    case $command in
    scan) options='--mode --progress --format --help --' ;;
    repair | extract) options='--output --jobs --password-file --report-format --search-time --quiet --help --' ;;
    *) return ;;
    esac
    # Every option takes its value after "=" too ("--output=DIR", "--mode=advanced"): bash splits the word there.
    local before=${COMP_WORDS[COMP_CWORD - 2]:-}
    if [[ $prev == = && $before == --* ]]; then
        prev=$before
    fi
    case $command:$prev in
    scan:--mode)
        mapfile -t COMPREPLY < <(compgen -W 'standard advanced' -- "$cur")
        return
        ;;
    scan:--format)
        mapfile -t COMPREPLY < <(compgen -W 'text json' -- "$cur")
        return
        ;;
    repair:--report-format | extract:--report-format)
        mapfile -t COMPREPLY < <(compgen -W 'text json html' -- "$cur")
        return
        ;;
    repair:--search-time | extract:--search-time)
        mapfile -t COMPREPLY < <(compgen -W '0 60 600 unlimited' -- "$cur")
        return
        ;;
    repair:-j | repair:--jobs | extract:-j | extract:--jobs)
        mapfile -t COMPREPLY < <(compgen -W "$(nproc 2>/dev/null || echo 1)" -- "$cur")
        return
        ;;
    repair:-o | repair:--output | extract:-o | extract:--output)
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    repair:--password-file | extract:--password-file)
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    esac
    local word after_dashes=0
    for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
        [[ $word == -- ]] && after_dashes=1
    done
    if [[ $cur == -* && $after_dashes == 0 ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    compopt -o filenames
    mapfile -t COMPREPLY < <({
        compgen -d -- "$cur"
        compgen -f -X '!*.[Zz][Ii][Pp]' -- "$cur"
        compgen -f -X '!*.[Zz][Ii][Pp].001' -- "$cur"
    } | sort -u)
} && complete -F _zip_repair_cli zip-repair-cli
