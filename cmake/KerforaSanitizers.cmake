# The test build runs under ASan and UBSan; any report aborts the test that caused it.
if(KF_SANITIZE)
    set(_kf_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # Line tables and function names only: enough for the sanitizers' reports, stack traces and
    # crash logs, and a heavy object builds in about 70 % of the time that full debug
    # information takes.
    add_compile_options(${_kf_san} -O1 -g1)
    add_link_options(-fsanitize=address,undefined)
endif()
