# bash completion for gatecalc-cli: its options, the project names and indices
# after --project, folders after -C, the two formula kinds, and assembler
# sources after --verify.

_gatecalc_cli()
{
    local cur prev
    if declare -F _init_completion >/dev/null; then
        # Keeps "LED:N" one word although ":" breaks words in bash.
        _init_completion -n : || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi

    case $prev in
    -C | --directory)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    --project)
        local IFS=$'\n' name
        local projects='All LED
VHF_UHF/256
VHF_UHF/64
VHF_UHF/128
8 digit LED
8LED/256
2 dot LED
ATV 128
ATV 256
LED:N
All LCD
LCD:N'
        COMPREPLY=()
        for name in $(compgen -W "$projects" -- "$cur"); do
            COMPREPLY+=("$(printf '%q' "$name")")
        done
        declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$cur"
        return
        ;;
    --formula)
        compopt -o nospace 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -W 'led: lcd' -- "$cur")
        declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$cur"
        return
        ;;
    --verify | --measure)
        # The firmware: assembler sources, and folders to look in.
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.asm' -- "$cur")
        return
        ;;
    --simulator)
        mapfile -t COMPREPLY < <(compgen -W 'gatecalc gpsim' -- "$cur")
        return
        ;;
    --xtal | --if | --expected | --observed | --expected-uhf | --observed-uhf | --predivider | --cycles-per-mhz | \
        --gate | --processor)
        # Free text: nothing to offer.
        COMPREPLY=()
        return
        ;;
    --hex)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.hex' -- "$cur")
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-C --directory --project --xtal --if --expected --observed
            --expected-uhf --observed-uhf --predivider --formula --cycles-per-mhz --json --explain --survey --verify
            --gate --processor --simulator --hex --measure --list -h --help -V --version --' -- "$cur")
    fi
}
complete -F _gatecalc_cli gatecalc-cli
