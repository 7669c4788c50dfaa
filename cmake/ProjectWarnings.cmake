# Warnings are errors for our own code only; third-party headers come in as
# system includes and stay quiet.
function(arvelle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()
