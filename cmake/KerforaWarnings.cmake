# Warnings for the project's own targets only; third-party headers come in as SYSTEM.
function(kf_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
