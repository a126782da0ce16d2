# The member and user-field tests: modules on every store, and the member screen.
set(member_store_support customer_TestStore.h customer_TestStore.cpp)
set(member_store_dirs
    PAVILO_DDL_DIR="${PROJECT_SOURCE_DIR}/data/ddl" PAVILO_DEMO_DIR="${PROJECT_SOURCE_DIR}/data/demo")

pavilo_add_test(application_fields_tests
    SOURCES ${member_store_support} applicationfields_DefinitionsTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(application_fields_tests PRIVATE ${member_store_dirs})

pavilo_add_test(customer_records_tests
    SOURCES ${member_store_support} customer_RecordHelpers.h customer_RecordsTest.cpp
            money_TypedAmountsTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(customer_records_tests PRIVATE ${member_store_dirs})

pavilo_add_test(customer_screen_tests
    SOURCES ${member_store_support} ScreenDriving.h customer_ScreenSession.h customer_ScreenTest.cpp
            customer_ScreenInputTest.cpp
    LIBS pavilo_main_window pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(customer_screen_tests PRIVATE ${member_store_dirs})

# Posted members survive kill -9 on the briefcase files: a member screen session in a process
# of its own (built only for this test), killed at random moments and checked after each
# restart.
add_executable(customer_crash_driver customer_CrashDriver.cpp)
target_link_libraries(customer_crash_driver PRIVATE
    pavilo_main_window pavilo_records pavilo_datastore_connections)
pavilo_add_test(customer_crash_tests SOURCES customer_CrashTest.cpp LIBS Qt6::Core)
add_dependencies(customer_crash_tests customer_crash_driver)
target_compile_definitions(customer_crash_tests PRIVATE
    PAVILO_DEMO_DIR="${PROJECT_SOURCE_DIR}/data/demo"
    PAVILO_CRASH_DRIVER="$<TARGET_FILE:customer_crash_driver>")

# A write of several briefcase tables survives kill -9 at every disk step: a driver process
# (built only for this test) killed at each step in turn, the tables checked after each.
add_executable(briefcase_crash_driver briefcase_CrashDriver.cpp)
target_link_libraries(briefcase_crash_driver PRIVATE
    pavilo_main_window pavilo_records pavilo_datastore_connections)
pavilo_add_test(briefcase_crash_tests SOURCES briefcase_CrashTest.cpp LIBS Qt6::Core)
add_dependencies(briefcase_crash_tests briefcase_crash_driver)
target_compile_definitions(briefcase_crash_tests PRIVATE
    PAVILO_DEMO_DIR="${PROJECT_SOURCE_DIR}/data/demo"
    PAVILO_BRIEFCASE_CRASH_DRIVER="$<TARGET_FILE:briefcase_crash_driver>")

pavilo_add_test(business_session_tests
    SOURCES ${member_store_support} business_session_ModulesTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(business_session_tests PRIVATE ${member_store_dirs})

pavilo_add_test(preferences_screen_tests
    SOURCES ${member_store_support} preferences_ScreenTest.cpp
    LIBS pavilo_program pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(preferences_screen_tests PRIVATE ${member_store_dirs})

# A stand-in desktop for the shared-key tests and the key benchmark.
add_executable(pavilo_member_post_driver MemberPostDriver.cpp)
target_link_libraries(pavilo_member_post_driver PRIVATE pavilo_records pavilo_datastore_connections)

pavilo_add_test(customer_shared_keys_tests
    SOURCES customer_SharedKeysTest.cpp
    LIBS pavilo_store_definitions pavilo_platform_sql)
target_compile_definitions(customer_shared_keys_tests PRIVATE ${member_store_dirs}
    PAVILO_MEMBER_POST_DRIVER="$<TARGET_FILE:pavilo_member_post_driver>")
add_dependencies(customer_shared_keys_tests pavilo_member_post_driver)

# The registration modules on every store.
pavilo_add_test(registration_modules_tests
    SOURCES ${member_store_support} StepFailure.h registration_ModulesTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(registration_modules_tests PRIVATE ${member_store_dirs})

# The vendor and expense records on every store.
pavilo_add_test(vendor_records_tests
    SOURCES ${member_store_support} customer_RecordHelpers.h vendor_TestModules.h vendor_RecordsTest.cpp
            expense_TestModules.h expense_RecordsTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(vendor_records_tests PRIVATE ${member_store_dirs})

pavilo_add_test(vendor_screen_tests
    SOURCES ${member_store_support} ScreenDriving.h vendor_ScreenTest.cpp
    LIBS pavilo_main_window pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(vendor_screen_tests PRIVATE ${member_store_dirs})

pavilo_add_test(expense_screen_tests
    SOURCES ${member_store_support} ScreenDriving.h ReceiptToPdf.h VendorSubScreenDriving.h
            expense_ScreenTest.cpp
    LIBS pavilo_main_window pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(expense_screen_tests PRIVATE ${member_store_dirs}
    PAVILO_REPORT_DIR="${PROJECT_SOURCE_DIR}/data/")

# The auction item screen from the vendor screen's Auction Item button.
pavilo_add_test(auction_item_screen_tests
    SOURCES ${member_store_support} ScreenDriving.h ReceiptToPdf.h StepFailure.h
            VendorSubScreenDriving.h auction_ItemScreenTest.cpp
    LIBS pavilo_main_window pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(auction_item_screen_tests PRIVATE ${member_store_dirs}
    PAVILO_REPORT_DIR="${PROJECT_SOURCE_DIR}/data/")

# The registration screen from the member screen's Register button.
pavilo_add_test(registration_screen_tests
    SOURCES ${member_store_support} ScreenDriving.h ReceiptToPdf.h StepFailure.h
            registration_ScreenTest.cpp
    LIBS pavilo_main_window pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(registration_screen_tests PRIVATE ${member_store_dirs}
    PAVILO_REPORT_DIR="${PROJECT_SOURCE_DIR}/data/")

# The bid modules on every store.
pavilo_add_test(auction_bid_tests
    SOURCES ${member_store_support} auction_TestShow.h auction_BidModulesTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(auction_bid_tests PRIVATE ${member_store_dirs})

# The bid screen from the member screen's Auction button.
pavilo_add_test(auction_screen_tests
    SOURCES ${member_store_support} ScreenDriving.h customer_ScreenSession.h auction_TestShow.h
            auction_ScreenTest.cpp
    LIBS pavilo_main_window pavilo_records pavilo_datastore_connections pavilo_store_definitions
         Qt6::Test)
target_compile_definitions(auction_screen_tests PRIVATE ${member_store_dirs}
    PAVILO_REPORT_DIR="${PROJECT_SOURCE_DIR}/data/")

# Two desktops bidding on one shared store: a bid screen in a process of its own (built only
# for this test), two of them stepped over standard input and output.
add_executable(pavilo_bid_desktop_driver auction_BidDesktopDriver.cpp auction_TestShow.h)
target_link_libraries(pavilo_bid_desktop_driver PRIVATE
    pavilo_records pavilo_screens pavilo_datastore_connections Qt6::Test)
target_include_directories(pavilo_bid_desktop_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests)
pavilo_add_test(auction_two_desktops_tests
    SOURCES auction_TwoDesktopsTest.cpp
    LIBS pavilo_store_definitions pavilo_platform_sql)
target_compile_definitions(auction_two_desktops_tests PRIVATE ${member_store_dirs}
    PAVILO_BID_DESKTOP_DRIVER="$<TARGET_FILE:pavilo_bid_desktop_driver>")
add_dependencies(auction_two_desktops_tests pavilo_bid_desktop_driver)

# The vendor auction modules on every store.
pavilo_add_test(auction_vendor_tests
    SOURCES ${member_store_support} vendor_TestModules.h auction_VendorAuctionModulesTest.cpp
    LIBS pavilo_records pavilo_datastore_connections pavilo_store_definitions)
target_compile_definitions(auction_vendor_tests PRIVATE ${member_store_dirs})
