# bash completion for ravelbox and ravelbox-cli.          -*- shell-script -*-
# Installed once per command name, as bash-completion loads files by name.

_ravelbox() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    case $prev in
        --batch | -d | --dest)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --list)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -X '!*.@(zip|ZIP|Zip)' -- "$cur") $(compgen -d -- "$cur"))
            return
            ;;
        --layout)
            COMPREPLY=($(compgen -W 'base per-archive smart' -- "$cur"))
            return
            ;;
        --report | --password-file)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W 'auto utf-8 cp437 cp850 cp852 cp866 cp1250 cp1251
                cp1252 cp932 cp936 cp949 cp950' -- "$cur"))
            return
            ;;
        --conflict)
            COMPREPLY=($(compgen -W 'skip overwrite rename rename-existing newer ask' -- "$cur"))
            return
            ;;
        -p | --password | --memory-limit | --nested | --nested-limit | --include | --exclude)
            return
            ;;
    esac

    local options='--batch --list -r --recurse -d --dest --layout --no-folder-names
        --overwrite -p --password --password-file --ask-password -q --quiet --report
        --encoding --memory-limit --json
        --dry-run --test --skip-done --trash-after --delete-after --nested --nested-limit
        --conflict --skip-junk --include --exclude
        -h --help -V --version'
    if [[ ${COMP_WORDS[0]##*/} == ravelbox ]]; then
        options+=' --gui'
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        # Further sources: folders and archive files.
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.@(zip|ZIP|Zip)' -- "$cur") $(compgen -d -- "$cur"))
    fi
}
complete -F _ravelbox ravelbox ravelbox-cli
