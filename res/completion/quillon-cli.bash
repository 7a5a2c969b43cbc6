# bash completion for quillon-cli                          -*- shell-script -*-
# Completes the commands, the options that fit the command given, file
# names for file, urls, --exclude-file, --only-file, and folder names for folder.

_quillon_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # The value of an option.
    case $prev in
        --exclude-file | --only-file)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --exclude | --only | --mask | --max-mb | --max-time)
            COMPREPLY=()
            return
            ;;
        --sort)
            COMPREPLY=($(compgen -W "first address count" -- "$cur"))
            return
            ;;
    esac

    # The command and how many operands it already has.
    local i word command= operands=0 skip=
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $skip ]]; then
            skip=
        elif [[ $word == --exclude || $word == --exclude-file || $word == --only || $word == --only-file ||
                $word == --mask || $word == --max-mb || $word == --max-time || $word == --sort ]]; then
            skip=1
        elif [[ $word == -?* ]]; then
            :
        elif [[ -z $command ]]; then
            command=$word
        else
            ((operands++))
        fi
    done

    local options="--exclude --exclude-file --only --only-file --summary --line-buffered --strict --canonical --refang --quiet --sort --json --csv --help --version"
    case $command in
        file) options+=" --count --decompress" ;;
        text) options+=" --count" ;;
        folder) options+=" --count --decompress --mask --no-recurse --max-mb --no-size-limit --include-hidden --include-system" ;;
        urls) options+=" --max-time" ;;
        merge) options="--sort --help --version" ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "file text folder urls merge" -- "$cur"))
        return
    fi
    # file and folder take any number of operands, urls one.
    [[ $command == urls || $command == text ]] && ((operands > 0)) && return
    case $command in
        file | urls | merge)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        folder)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
    esac
} &&
    complete -F _quillon_cli quillon-cli

# ex: filetype=sh
