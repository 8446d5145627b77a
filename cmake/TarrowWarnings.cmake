# Warnings are errors in our own code only; third-party sources (the VST 3 SDK)
# are compiled without this function.
function(tarrow_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wdouble-promotion -Wformat=2 -Werror)
  # The fuzz tree is built with clang, whose warnings differ from GCC's; the
  # GCC trees enforce the warnings, the fuzz tree only reports them.
  if(TARROW_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()

# Our warnings for a target that implements VST 3 SDK interfaces. The
# exemption it needs comes with tarrow_vst3sdk itself; this name says where
# it applies.
function(tarrow_vst3_warnings target)
  tarrow_warnings(${target})
endfunction()
