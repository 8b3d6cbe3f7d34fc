# Run by CPack (CPACK_POST_BUILD_SCRIPTS) once it has made its packages:
# writes each zip again so that its bytes depend on its files alone
# (packaging/windows/rewrite_zip.py says how).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(
      COMMAND "${CPACK_ZODAVEZO_PYTHON}" "${CPACK_ZODAVEZO_REWRITE_ZIP}" "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
