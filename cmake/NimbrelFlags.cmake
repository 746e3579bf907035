# The compiler flags every Nimbrel build shares, the program's and the fuzz
# project's: the warnings, warnings as errors on request, and the address and
# undefined-behaviour sanitizers on request. Included once by each top-level
# project, before its targets.
option(NIMBREL_WERROR "Treat compiler warnings as errors" OFF)
option(NIMBREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                    -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(NIMBREL_WERROR)
    add_compile_options(-Werror)
endif()

if(NIMBREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
