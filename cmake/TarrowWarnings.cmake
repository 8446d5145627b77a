# Warnings are errors in our own code only; third-party sources (the VST 3 SDK)
# are compiled without this function.
function(tarrow_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wdouble-promotion -Wformat=2 -Werror)
endfunction()
