# The test build runs under ASan and UBSan; any report aborts the test that caused it.
if(KF_SANITIZE)
    set(_kf_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${_kf_san} -O1 -g)
    add_link_options(-fsanitize=address,undefined)
endif()
