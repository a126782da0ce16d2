-- Pavilo store definitions for MariaDB (the "MySQL" store, database PAVILO).
-- Run inside an empty database created with CHARACTER SET utf8mb4 COLLATE utf8mb4_bin.
-- pavilo-create-store does both.
--
-- Money and other exact amounts are DECIMAL(18,4): four decimals, never floating point.
-- Texts compare case-sensitively (utf8mb4_bin), as on the Firebird and SQLite stores.
-- Time stamps keep milliseconds (DATETIME(3)).
-- No foreign keys: the program deletes dependent rows itself on this store.

CREATE TABLE APPLICATION_FIELDS (
    application_section_key        VARCHAR(40) NOT NULL,
    application_field_sequence_key INT,
    application_field_key          VARCHAR(40) NOT NULL,
    application_field_required     INT,
    application_field_data_type    VARCHAR(20),
    application_field_data_mask    VARCHAR(60),
    CONSTRAINT PK_APPLICATION_FIELDS PRIMARY KEY (application_section_key, application_field_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE AUTO_INCREMENT (
    autoincrement_key   VARCHAR(40) NOT NULL,
    autoincrement_value INT,
    CONSTRAINT PK_AUTO_INCREMENT PRIMARY KEY (autoincrement_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE BUSINESS (
    business_key              INT NOT NULL,
    business_name             VARCHAR(60),
    business_address1         VARCHAR(60),
    business_address2         VARCHAR(60),
    business_city             VARCHAR(40),
    business_state            VARCHAR(30),
    business_zip              VARCHAR(15),
    business_country          VARCHAR(40),
    business_graphic_filename VARCHAR(1024),
    business_sales_tax        DECIMAL(18,4),
    business_option_printout  VARCHAR(30),
    business_option_sales_tax VARCHAR(10),
    CONSTRAINT PK_BUSINESS PRIMARY KEY (business_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE BUSINESS_USER (
    business_key         INT NOT NULL,
    business_user_id_key VARCHAR(40) NOT NULL,
    business_user_value  VARCHAR(128),
    CONSTRAINT PK_BUSINESS_USER PRIMARY KEY (business_key, business_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER (
    cstmr_key                 INT NOT NULL,
    cstmr_business_name       VARCHAR(60),
    cstmr_last_name           VARCHAR(40),
    cstmr_first_name          VARCHAR(30),
    cstmr_date_entry          DATETIME(3),
    cstmr_date_modify         DATETIME(3),
    cstmr_blob                LONGTEXT,
    cstmr_balance_outstanding DECIMAL(18,4),
    CONSTRAINT PK_CUSTOMER PRIMARY KEY (cstmr_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_ADDRESS (
    cstmr_key             INT NOT NULL,
    cstmr_address_id_key  INT NOT NULL,
    cstmr_address_1       VARCHAR(60),
    cstmr_address_2       VARCHAR(60),
    cstmr_address_city    VARCHAR(40),
    cstmr_address_state   VARCHAR(30),
    cstmr_address_zip     VARCHAR(15),
    cstmr_address_country VARCHAR(40),
    cstmr_address_use     INT,
    CONSTRAINT PK_CUSTOMER_ADDRESS PRIMARY KEY (cstmr_key, cstmr_address_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_USER (
    cstmr_key            INT NOT NULL,
    cstmr_user_id_key    VARCHAR(40) NOT NULL,
    cstmr_user_value_key VARCHAR(128),
    CONSTRAINT PK_CUSTOMER_USER PRIMARY KEY (cstmr_key, cstmr_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_USER_NAME (
    cstmr_key                   INT NOT NULL,
    cstmr_user_id_key           VARCHAR(40) NOT NULL,
    cstmr_user_value_name_last  VARCHAR(128),
    cstmr_user_value_name_first VARCHAR(128),
    cstmr_user_sort_key         INT NOT NULL,
    CONSTRAINT PK_CUSTOMER_USER_NAME PRIMARY KEY (cstmr_key, cstmr_user_sort_key, cstmr_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_ORDER (
    cstmr_key                 INT NOT NULL,
    cstmr_ord_key             INT NOT NULL,
    cstmr_ord_session         VARCHAR(60),
    cstmr_ord_discnt_prcnt    DECIMAL(18,4),
    cstmr_ord_discnt_amt      DECIMAL(18,4),
    cstmr_ord_shipping_amt    DECIMAL(18,4),
    cstmr_ord_sale_tax_prcnt  DECIMAL(18,4),
    cstmr_ord_sale_tax_amt    DECIMAL(18,4),
    cstmr_ord_total_amt       DECIMAL(18,4),
    cstmr_ord_paid_cash_amt   DECIMAL(18,4),
    cstmr_ord_paid_credit_amt DECIMAL(18,4),
    cstmr_ord_paid_other_amt  DECIMAL(18,4),
    cstmr_ord_paid_amt        DECIMAL(18,4),
    cstmr_ord_date_entry      DATETIME(3),
    cstmr_ord_date_modify     DATETIME(3),
    cstmr_ord_date_ship       DATE,
    cstmr_ord_date_due        DATE,
    cstmr_ord_terms           VARCHAR(30),
    cstmr_ord_po              VARCHAR(30),
    cstmr_ord_blob            LONGTEXT,
    CONSTRAINT PK_CUSTOMER_ORDER PRIMARY KEY (cstmr_key, cstmr_ord_key),
    CONSTRAINT UQ_CUSTOMER_ORDER UNIQUE (cstmr_ord_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_ORDER_DETAIL (
    cstmr_key                 INT NOT NULL,
    cstmr_ord_key             INT NOT NULL,
    cstmr_ord_det_key         INT NOT NULL,
    cstmr_ord_det_description VARCHAR(254),
    cstmr_ord_det_price       DECIMAL(18,4),
    cstmr_ord_det_count       INT,
    CONSTRAINT PK_CUSTOMER_ORDER_DETAIL PRIMARY KEY (cstmr_key, cstmr_ord_key, cstmr_ord_det_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_ORDER_USER (
    cstmr_key                INT,
    cstmr_ord_key            INT NOT NULL,
    cstmr_ord_user_id_key    VARCHAR(40) NOT NULL,
    cstmr_ord_user_value_key VARCHAR(128),
    CONSTRAINT PK_CUSTOMER_ORDER_USER PRIMARY KEY (cstmr_ord_key, cstmr_ord_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_AUCTION (
    cstmr_key                  INT NOT NULL,
    cstmr_actn_key             INT NOT NULL,
    cstmr_actn_session         VARCHAR(60),
    cstmr_actn_discnt_prcnt    DECIMAL(18,4),
    cstmr_actn_discnt_amt      DECIMAL(18,4),
    cstmr_actn_shipping_amt    DECIMAL(18,4),
    cstmr_actn_sale_tax_prcnt  DECIMAL(18,4),
    cstmr_actn_sale_tax_amt    DECIMAL(18,4),
    cstmr_actn_total_amt       DECIMAL(18,4),
    cstmr_actn_paid_cash_amt   DECIMAL(18,4),
    cstmr_actn_paid_credit_amt DECIMAL(18,4),
    cstmr_actn_paid_other_amt  DECIMAL(18,4),
    cstmr_actn_paid_amt        DECIMAL(18,4),
    cstmr_actn_date_entry      DATETIME(3),
    cstmr_actn_date_modify     DATETIME(3),
    cstmr_actn_date_ship       DATE,
    cstmr_actn_date_due        DATE,
    cstmr_actn_terms           VARCHAR(30),
    cstmr_actn_po              VARCHAR(30),
    cstmr_actn_blob            LONGTEXT,
    CONSTRAINT PK_CUSTOMER_AUCTION PRIMARY KEY (cstmr_key, cstmr_actn_key),
    CONSTRAINT UQ_CUSTOMER_AUCTION UNIQUE (cstmr_actn_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_AUCTION_DETAIL (
    cstmr_key                  INT NOT NULL,
    cstmr_actn_key             INT NOT NULL,
    cstmr_actn_det_key         INT NOT NULL,
    cstmr_actn_det_item_no     INT,
    cstmr_actn_det_description VARCHAR(254),
    cstmr_actn_det_bid         DECIMAL(18,4),
    CONSTRAINT PK_CUSTOMER_AUCTION_DETAIL PRIMARY KEY (cstmr_key, cstmr_actn_key, cstmr_actn_det_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE CUSTOMER_AUCTION_USER (
    cstmr_key                 INT,
    cstmr_actn_key            INT NOT NULL,
    cstmr_actn_user_id_key    VARCHAR(40) NOT NULL,
    cstmr_actn_user_value_key VARCHAR(128),
    CONSTRAINT PK_CUSTOMER_AUCTION_USER PRIMARY KEY (cstmr_actn_key, cstmr_actn_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE SYS_USE (
    sys_use_key   VARCHAR(40) NOT NULL,
    sys_use_date1 DATETIME(3),
    CONSTRAINT PK_SYS_USE PRIMARY KEY (sys_use_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR (
    vndr_key                 INT NOT NULL,
    vndr_business_name       VARCHAR(60),
    vndr_last_name           VARCHAR(40),
    vndr_first_name          VARCHAR(30),
    vndr_date_entry          DATETIME(3),
    vndr_date_modify         DATETIME(3),
    vndr_blob                LONGTEXT,
    vndr_balance_outstanding DECIMAL(18,4),
    CONSTRAINT PK_VENDOR PRIMARY KEY (vndr_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_ADDRESS (
    vndr_key             INT NOT NULL,
    vndr_address_id_key  INT NOT NULL,
    vndr_address_1       VARCHAR(60),
    vndr_address_2       VARCHAR(60),
    vndr_address_city    VARCHAR(40),
    vndr_address_state   VARCHAR(30),
    vndr_address_zip     VARCHAR(15),
    vndr_address_country VARCHAR(40),
    vndr_address_use     INT,
    CONSTRAINT PK_VENDOR_ADDRESS PRIMARY KEY (vndr_key, vndr_address_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_USER (
    vndr_key            INT NOT NULL,
    vndr_user_id_key    VARCHAR(40) NOT NULL,
    vndr_user_value_key VARCHAR(128),
    CONSTRAINT PK_VENDOR_USER PRIMARY KEY (vndr_key, vndr_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_AUCTION (
    vndr_key              INT NOT NULL,
    vndr_actn_session     VARCHAR(60) NOT NULL,
    vndr_actn_date_entry  DATETIME(3),
    vndr_actn_date_modify DATETIME(3),
    vndr_actn_blob        LONGTEXT,
    CONSTRAINT PK_VENDOR_AUCTION PRIMARY KEY (vndr_key, vndr_actn_session),
    CONSTRAINT UQ_VENDOR_AUCTION UNIQUE (vndr_actn_session)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_AUCTION_USER (
    vndr_key                 INT,
    vndr_actn_session        VARCHAR(60) NOT NULL,
    vndr_actn_user_id_key    VARCHAR(40) NOT NULL,
    vndr_actn_user_value_key VARCHAR(128),
    CONSTRAINT PK_VENDOR_AUCTION_USER PRIMARY KEY (vndr_actn_session, vndr_actn_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_AUCTION_ITEM (
    vndr_key                      INT,
    vndr_actn_session             VARCHAR(60) NOT NULL,
    vndr_actn_item_no             INT NOT NULL,
    vndr_actn_item_description    VARCHAR(128),
    vndr_actn_item_value          DECIMAL(18,4),
    vndr_actn_item_return_percent DECIMAL(18,4),
    vndr_actn_item_return_minimum DECIMAL(18,4),
    vndr_actn_item_bid_upon       INT,
    CONSTRAINT PK_VENDOR_AUCTION_ITEM PRIMARY KEY (vndr_actn_session, vndr_actn_item_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_EXPENSE (
    vndr_key                 INT NOT NULL,
    vndr_exp_key             VARCHAR(30) NOT NULL,
    vndr_exp_session         VARCHAR(60) NOT NULL,
    vndr_exp_date            DATE NOT NULL,
    vndr_exp_paid_cash_amt   DECIMAL(18,4),
    vndr_exp_paid_credit_amt DECIMAL(18,4),
    vndr_exp_paid_other_amt  DECIMAL(18,4),
    vndr_exp_paid_amt        DECIMAL(18,4),
    vndr_exp_date_entry      DATETIME(3),
    vndr_exp_date_modify     DATETIME(3),
    vndr_exp_blob            LONGTEXT,
    CONSTRAINT PK_VENDOR_EXPENSE PRIMARY KEY (vndr_key, vndr_exp_key, vndr_exp_session, vndr_exp_date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_EXPENSE_USER (
    vndr_key                INT NOT NULL,
    vndr_exp_key            VARCHAR(30) NOT NULL,
    vndr_exp_session        VARCHAR(60) NOT NULL,
    vndr_exp_date           DATE NOT NULL,
    vndr_exp_user_id_key    VARCHAR(40) NOT NULL,
    vndr_exp_user_value_key VARCHAR(128),
    CONSTRAINT PK_VENDOR_EXPENSE_USER PRIMARY KEY (vndr_key, vndr_exp_key, vndr_exp_session, vndr_exp_date, vndr_exp_user_id_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE VENDOR_EXPENSE_DETAIL (
    vndr_key                      INT NOT NULL,
    vndr_exp_key                  VARCHAR(30) NOT NULL,
    vndr_exp_session              VARCHAR(60) NOT NULL,
    vndr_exp_date                 DATE NOT NULL,
    vndr_exp_det_key              INT NOT NULL,
    vndr_exp_det_item_description VARCHAR(254),
    vndr_exp_det_item_count       DECIMAL(18,4),
    vndr_exp_det_item_unit        VARCHAR(20),
    vndr_exp_det_item_price       DECIMAL(18,4),
    CONSTRAINT PK_VENDOR_EXPENSE_DETAIL PRIMARY KEY (vndr_key, vndr_exp_key, vndr_exp_session, vndr_exp_date, vndr_exp_det_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE SESSION (
    ssn_key         INT NOT NULL,
    ssn_session     VARCHAR(60),
    ssn_date_start  DATE,
    ssn_date_finish DATE,
    CONSTRAINT PK_SESSION PRIMARY KEY (ssn_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE SESSION_PACKAGE (
    ssn_key          INT NOT NULL,
    ssnp_key         INT NOT NULL,
    ssnp_description VARCHAR(128),
    ssnp_price       DECIMAL(18,4),
    ssnp_blob        LONGTEXT,
    CONSTRAINT PK_SESSION_PACKAGE PRIMARY KEY (ssn_key, ssnp_key),
    CONSTRAINT UQ_SESSION_PACKAGE UNIQUE (ssn_key, ssnp_description)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE APPLICATION_NOTES (
    note_key  VARCHAR(60) NOT NULL,
    note_blob LONGTEXT,
    CONSTRAINT PK_APPLICATION_NOTES PRIMARY KEY (note_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
