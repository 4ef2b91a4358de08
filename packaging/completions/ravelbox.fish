# fish completion for ravelbox and ravelbox-cli; installed once per command
# name, as fish loads completions by name.
for cmd in ravelbox ravelbox-cli
    complete -c $cmd -l batch -x -a '(__fish_complete_directories)' -d 'Unpack every archive of a folder'
    complete -c $cmd -l list -r -F -d 'Show the directory of one archive'
    complete -c $cmd -s r -l recurse -d 'Also search sub-folders'
    complete -c $cmd -s d -l dest -x -a '(__fish_complete_directories)' -d 'Base folder to unpack into'
    complete -c $cmd -l layout -x -a 'per-archive base' -d 'Where each archive goes'
    complete -c $cmd -l no-folder-names -d 'Drop the folder names stored in the archives'
    complete -c $cmd -l overwrite -d 'Replace files that exist'
    complete -c $cmd -s p -l password -x -d 'Password for encrypted entries (- asks)'
    complete -c $cmd -l password-file -r -F -d 'Passwords to try, one per line'
    complete -c $cmd -l ask-password -d 'Ask on the terminal for an archive no password opens'
    complete -c $cmd -s q -l quiet -d 'No progress line and no summary'
    complete -c $cmd -l report -r -F -d 'Write the report of the run to a file'
    complete -c $cmd -l encoding -x -a 'auto utf-8 cp437 cp850 cp852 cp866 cp1250 cp1251 cp1252 cp932 cp936 cp949 cp950' -d 'How names without the UTF-8 flag are read'
    complete -c $cmd -l memory-limit -x -d 'MiB the engine may use per archive'
    complete -c $cmd -l json -d 'Machine-readable output on stdout'
    complete -c $cmd -s h -l help -d 'Show the usage'
    complete -c $cmd -s V -l version -d 'Show the versions'
end
complete -c ravelbox -l gui -d 'Open the wizard'
