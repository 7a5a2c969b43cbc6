# fish completion for quillon-cli: the commands, the options that fit the
# command given, file names for file, urls, --exclude-file, --only-file, folder names for
# folder.

set -l commands file text folder urls merge
complete -c quillon-cli -f

complete -c quillon-cli -n "not __fish_seen_subcommand_from $commands" -a file -d 'Scan files'
complete -c quillon-cli -n "not __fish_seen_subcommand_from $commands" -a text -d 'Scan standard input'
complete -c quillon-cli -n "not __fish_seen_subcommand_from $commands" -a folder -d 'Scan the files of folder trees'
complete -c quillon-cli -n "not __fish_seen_subcommand_from $commands" -a urls -d 'Scan the pages named in a URL list'
complete -c quillon-cli -n "not __fish_seen_subcommand_from $commands" -a merge -d 'Combine the lists of several runs'

complete -c quillon-cli -l exclude -x -d 'Leave out the addresses that WORD matches'
complete -c quillon-cli -l exclude-file -r -F -d 'Leave out the addresses that the words of a word file match'
complete -c quillon-cli -l summary -d 'Print the number of addresses found on standard error'
complete -c quillon-cli -l line-buffered -d 'Write each address as soon as it is found'
complete -c quillon-cli -l strict -d 'List an address only when it stands alone'
complete -c quillon-cli -l canonical -d 'Print addresses without leading zeros, forms of one address once'
complete -c quillon-cli -l refang -d 'Read defanged separators such as [.] and (dot) as dots'
complete -c quillon-cli -l json -d 'Print JSON Lines: count and first find of each address'
complete -c quillon-cli -l csv -d 'Print CSV: count and first find of each address'
complete -c quillon-cli -l sort -x -a 'first address count' -d 'The order of the list'
complete -c quillon-cli -s q -l quiet -d 'Print nothing; end at the first address (exit status 0)'
complete -c quillon-cli -l only -x -d 'Keep only the addresses that WORD matches'
complete -c quillon-cli -l only-file -r -F -d 'Keep only the addresses that the words of a word file match'
complete -c quillon-cli -s h -l help -d 'Print the usage'
complete -c quillon-cli -s V -l version -d 'Print the version'
complete -c quillon-cli -n '__fish_seen_subcommand_from file folder text' -l count -d 'Print each address with how often it was found'
complete -c quillon-cli -n '__fish_seen_subcommand_from file folder' -s z -l decompress -d 'Decompress gzip, bzip2, xz and zstd files'

complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -l mask -x -d 'Scan only files whose name matches MASK'
complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -l no-recurse -d "Scan only the folder's own files"
complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -l max-mb -x -d 'Skip files bigger than N MB (1 to 100000)'
complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -l no-size-limit -d 'Scan files of any size'
complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -l include-hidden -d 'Also scan hidden files'
complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -l include-system -d 'Do not skip system files (never read)'
complete -c quillon-cli -n '__fish_seen_subcommand_from urls' -l max-time -x -d 'Give up a page after SECONDS (default 60)'

complete -c quillon-cli -n '__fish_seen_subcommand_from file urls merge' -F
complete -c quillon-cli -n '__fish_seen_subcommand_from folder' -x -a '(__fish_complete_directories)'
