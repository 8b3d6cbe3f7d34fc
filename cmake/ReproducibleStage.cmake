# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the tree it has staged, before it
# packs it: the package must not depend on the umask of the build or on when
# it ran. Folders and programs become 0755, other files 0644, and where
# SOURCE_DATE_EPOCH is set (the release scripts set the commit's time) every
# entry takes that time, for the packers that store the files' own times
# (zip, NSIS).
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT IS_DIRECTORY "${stage}")
  message(FATAL_ERROR "ReproducibleStage: no staged tree at '${stage}'")
endif()
execute_process(
  COMMAND find "${stage}" -type d -exec chmod 0755 {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -type f -perm /u+x -exec chmod 0755 {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -type f ! -perm /u+x -exec chmod 0644 {} +
  COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find "${stage}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
