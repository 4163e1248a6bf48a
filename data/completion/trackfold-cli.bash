# bash completion for trackfold-cli

_trackfold_cli() {
    local cur prev words cword
    _init_completion || return

    local globals="--db --sort --settings --set --yes --wait -v --version --help"
    local commands="new list stats sort find search select delete-selected delete-row dedupe
        dupes modify equalize clear-field add import refresh prune export volumes copy-selected rename write-tags
        remove-tags memos tag memo genres names probe play settings undo help"
    local columns="artist songname album drive year style comment path time"

    case $prev in
        --db | --settings | --from) _filedir; return ;;
        --sort) COMPREPLY=($(compgen -W "$columns none" -- "$cur")); return ;;
        --format) COMPREPLY=($(compgen -W "tsv csv json table" -- "$cur")); return ;;
        --column) COMPREPLY=($(compgen -W "$columns" -- "$cur")); return ;;
        --columns) COMPREPLY=($(compgen -W "$columns flags" -- "$cur")); return ;;
        --keep) COMPREPLY=($(compgen -W "first last best" -- "$cur")); return ;;
        --keys) return ;;
        --which) COMPREPLY=($(compgen -W "all selected unselected" -- "$cur")); return ;;
        --by) COMPREPLY=($(compgen -W "drive format" -- "$cur")); return ;;
        --set | --wait | --drive | --query | --pattern | --text | --seconds | --songname | --artist | --album | --year | \
            --comment | --genre | --track) return ;;
    esac

    # The command is the first word that is neither an option nor an option's value.
    local i command="" sub=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --db | --sort | --settings | --set | --wait) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then command=${words[i]}; elif [[ -z $sub ]]; then sub=${words[i]}; fi
                ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$globals" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options="--help" subcommands="" words_after=""
    case $command in
        new | sort | select | delete-selected | delete-row | dedupe | dupes | equalize | clear-field | add | \
            import | refresh | prune | rename | write-tags | remove-tags | memos) options+=" --dry-run" ;;
    esac
    case $command in
        list) options+=" --format --columns --bytes --human --query" ;;
        search) options+=" --column --format --columns --bytes --human" ;;
        dedupe) options+=" --format --columns --bytes --human"
            words_after="artist songname album year style filename" ;;
        dupes) options+=" --keys --content --keep --delete-rows --select-others --query --columns --bytes --human" ;;
        sort) options+=" --reverse"; words_after="$columns none" ;;
        select) options+=" --query"
            words_after="all none invert present tags memos same" ;;
        delete-selected) options+=" --query" ;;
        modify) options+=" --write-tags --dry-run --yes" ;;
        stats) options+=" --by --format" ;;
        equalize | clear-field) words_after=$columns ;;
        add) options+=" --drive" ;;
        refresh) options+=" --selected --tags" ;;
        rename) options+=" --selected --pattern --folders" ;;
        prune) options+=" --offline-too" ;;
        export) options+=" --which --mounted-only --query" ;;
        volumes) options+=" --format" ;;
        genres) options+=" --pick-list" ;;
        play) options+=" --seconds" ;;
        tag) subcommands="show detect write remove"
            case $sub in
                show) options+=" --v1 --v2" ;;
                write) options+=" --songname --artist --album --year --comment --genre --track" ;;
                remove) options+=" --v2 --all" ;;
            esac ;;
        memo) subcommands="show detect write remove extract"
            [[ $sub == write ]] && options+=" --text --from" ;;
        memos) subcommands="save remove"
            [[ $sub == save ]] && options+=" --text --from" ;;
        settings) subcommands="path get set" ;;
        help) words_after=$commands ;;
    esac

    if [[ -n $subcommands && -z $sub ]]; then
        COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -n $words_after && -z $sub ]]; then
        COMPREPLY=($(compgen -W "$words_after" -- "$cur"))
    else
        _filedir
    fi
} && complete -F _trackfold_cli trackfold-cli
