# Writes OUT with what the data kit reads besides its sources and its own code: the archive key
# settings from the environment and the settings file. The file changes only when they do, so
# the sample tree is built again exactly then.
set(config "$ENV{XDG_CONFIG_HOME}")
if(config STREQUAL "")
  set(config "$ENV{HOME}/.config")
endif()
set(settings "")
if(EXISTS "${config}/vavezurodu/settings.ini")
  file(STRINGS "${config}/vavezurodu/settings.ini" settings REGEX "^[ \t]*archive_(key|modulus)[ \t]*=")
endif()
set(text "VZ_ARCHIVE_KEY=$ENV{VZ_ARCHIVE_KEY}\nVZ_ARCHIVE_MODULUS=$ENV{VZ_ARCHIVE_MODULUS}\n${settings}\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
