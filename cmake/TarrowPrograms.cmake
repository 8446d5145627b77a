# How the build reaches the programs this tree builds: the paths they are
# given, and the command a build step runs one with. In the Windows tree
# those programs run under Wine.

# The path under which a program of this tree sees the file `path` of this
# machine: Wine's drive Z: is the root of the file system; elsewhere the path
# itself.
function(tarrow_program_path out path)
  if(WIN32)
    set(${out} "Z:${path}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# The command that runs the program `target` of this tree during the build.
# Windows: the target's name, which CMake runs through the cross-compiling
# emulator (Wine). Elsewhere: its file, with LeakSanitizer off, so that a
# sanitizer build never fails over a tool run.
function(tarrow_build_step_command out target)
  if(WIN32)
    set(${out} ${target} PARENT_SCOPE)
  else()
    set(${out} ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${target}>
      PARENT_SCOPE)
  endif()
endfunction()
