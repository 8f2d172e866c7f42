# Run by CPack on the package's files before it packs them (after
# CPACK_STRIP_FILES): strip leaves the compilers' .comment sections, which a
# package has no use for.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  if(NOT IS_SYMLINK "${program}")
    execute_process(COMMAND objcopy --remove-section=.comment "${program}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy could not strip .comment from ${program}")
    endif()
  endif()
endforeach()
