# Warnings for every target of the project; -Werror when QB_WERROR is on (CI turns it on).
function(qb_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             $<$<BOOL:${QB_WERROR}>:-Werror>)
endfunction()
