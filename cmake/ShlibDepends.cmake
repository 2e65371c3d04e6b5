# cmake -DPROGRAM=FILE -DOUTPUT=FILE -DWORK=DIR -P ShlibDepends.cmake
# Writes the Debian Depends of the libraries PROGRAM needs, as dpkg-shlibdeps finds them
# ("libc6 (>= 2.34), libsdl2-2.0-0 (>= 2.0.16), ..."). dpkg-shlibdeps wants a debian/control
# in its working folder; an empty one does.
file(MAKE_DIRECTORY ${WORK}/debian)
file(WRITE ${WORK}/debian/control "")
execute_process(COMMAND dpkg-shlibdeps -O -e ${PROGRAM}
                WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${PROGRAM}: ${_err}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" _depends "${_out}")
file(WRITE ${OUTPUT} "${_depends}\n")
