# The dBASE III table and memo engine (QtCore only).
list(APPEND ZANTIX_CORE_SOURCES
    src/descriptions/dbase/DbfTexts.h
    src/descriptions/dbase/DbfTexts.cpp
    src/descriptions/dbase/DbfFormat.h
    src/descriptions/dbase/DbfFormat.cpp
    src/descriptions/dbase/DbfUpper.h
    src/descriptions/dbase/DbfUpper.cpp
    src/descriptions/dbase/DbfTable.h
    src/descriptions/dbase/DbfTable.cpp
    src/descriptions/dbase/DbfThreads.h
    src/descriptions/dbase/DbfIndex.h
    src/descriptions/dbase/DbfIndex.cpp
    src/descriptions/dbase/DbfDataset.h
    src/descriptions/dbase/DbfDataset.cpp
)
