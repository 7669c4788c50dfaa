# Warnings are errors for our own code only; third-party headers come in as
# system includes and stay quiet.
function(arvelle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror
    -Wno-missing-field-initializers
    # GCC 12 reports false -Wrestrict hits inside std::string at -O2 (GCC bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()
