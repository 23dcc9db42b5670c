# The project's libraries and how they see one another.
#
# Every source includes headers by their path from the source root ("app/kernel/process.h"),
# but no target sees the source root itself. Each library gets an include root of its own in
# the build folder, build/include/<library>/, that holds its folder with a link to each of its
# files, pointing back into the sources. The root is part of the library's public interface,
# so a target finds "app/kernel/..." only when it links app_kernel (directly or through a
# library that links it publicly); an include of a library it does not link fails to build.
# Links to single files keep a library's subfolders out of its root: they belong to the
# libraries built from them.

set(VZ_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# vz_include_folder(TARGET SCOPE FOLDER [TREE]): TARGET's include root, holding the files of
# FOLDER (a path below the source root), added to TARGET with SCOPE (PUBLIC, PRIVATE or
# INTERFACE). With TREE the root holds FOLDER with all its subfolders.
function(vz_include_folder target scope folder)
  set(root ${VZ_INCLUDE_ROOTS}/${target})
  set(link ${root}/${folder})
  if(IS_SYMLINK ${link})
    file(REMOVE ${link})
  endif()
  if("TREE" IN_LIST ARGN)
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  else()
    file(MAKE_DIRECTORY ${link})
    file(GLOB files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/${folder}/*)
    foreach(file IN LISTS files)
      get_filename_component(name ${file} NAME)
      file(CREATE_LINK ${file} ${link}/${name} SYMBOLIC)
    endforeach()
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# vz_library(NAME DIR [DEPS ...]): a static library of every .cpp directly in DIR (relative
# to the calling folder), or a header-only one when DIR has none. Its headers are included
# as "<folder>/x.h"; DEPS are linked publicly, so its users see the libraries its headers use.
function(vz_library name dir)
  get_filename_component(absolute ${dir} ABSOLUTE)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${absolute})
  file(GLOB sources CONFIGURE_DEPENDS ${absolute}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  vz_include_folder(${name} ${scope} ${folder})
  if(ARGN)
    target_link_libraries(${name} ${scope} ${ARGN})
  endif()
  set_property(TARGET ${name} PROPERTY VZ_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY VZ_LIBRARIES ${name})
endfunction()

# The layers, each building only on itself and the layers before it: the platform, the
# subsystems from the kernel upwards, the data kit, the program's entry, and the tests.
set(VZ_LAYERS platform app render sim cockpit frontend net tools program tests)

# The project libraries that LIBRARY links directly, in `out`.
function(vz_linked_libraries library out)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${library} LINK_LIBRARIES)
  endif()
  get_property(all GLOBAL PROPERTY VZ_LIBRARIES)
  set(found)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link IN_LIST all)
      list(APPEND found ${link})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(vz_layer_of library out)
  get_target_property(folder ${library} VZ_FOLDER)
  string(REGEX REPLACE "/.*" "" top ${folder})
  list(FIND VZ_LAYERS ${top} index)
  if(index LESS 0)
    message(FATAL_ERROR "${library} lives in ${folder}, which is in no layer (see VZ_LAYERS)")
  endif()
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# Depth-first walk for vz_check_libraries; `path` is the chain of libraries that led here.
function(vz_visit library path)
  get_property(state GLOBAL PROPERTY VZ_VISIT_${library})
  if(state STREQUAL "done")
    return()
  endif()
  list(APPEND path ${library})
  if(state STREQUAL "open")
    list(FIND path ${library} start)
    list(SUBLIST path ${start} -1 cycle)
    list(JOIN cycle " -> " text)
    message(FATAL_ERROR "Libraries link one another in a cycle: ${text}")
  endif()
  set_property(GLOBAL PROPERTY VZ_VISIT_${library} open)
  vz_linked_libraries(${library} links)
  foreach(link IN LISTS links)
    vz_visit(${link} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY VZ_VISIT_${library} done)
endfunction()

# Fails the configure step when a library links one of a later layer, or when libraries link
# one another in a cycle. Called once every library is defined.
function(vz_check_libraries)
  get_property(all GLOBAL PROPERTY VZ_LIBRARIES)
  foreach(library IN LISTS all)
    vz_layer_of(${library} layer)
    vz_linked_libraries(${library} links)
    foreach(link IN LISTS links)
      vz_layer_of(${link} linkLayer)
      if(linkLayer GREATER layer)
        list(GET VZ_LAYERS ${layer} name)
        list(GET VZ_LAYERS ${linkLayer} linkName)
        message(FATAL_ERROR "${library} (layer ${name}) links ${link} of the later layer ${linkName}")
      endif()
    endforeach()
  endforeach()
  foreach(library IN LISTS all)
    vz_visit(${library} "")
  endforeach()
endfunction()
