# tarrow_refuse_unknown_arguments(<function> <prefix> <keyword>...)
#
# For a function that has just called cmake_parse_arguments with <prefix> and
# the keywords listed: stops the configure step when the call carried an
# argument the function does not know, such as a misspelt keyword or one that
# another function takes, which cmake_parse_arguments would otherwise set
# aside without a word. (A word after a keyword that takes several values is
# one of its values, so only what comes before such a keyword can be caught.)
function(tarrow_refuse_unknown_arguments function prefix)
  if(DEFINED ${prefix}_UNPARSED_ARGUMENTS)
    list(JOIN ARGN ", " keywords)
    message(FATAL_ERROR "${function}: unknown argument(s) \"${${prefix}_UNPARSED_ARGUMENTS}\"; "
      "it takes ${keywords}")
  endif()
endfunction()
