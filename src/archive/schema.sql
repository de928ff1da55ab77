-- An empty yltx archive: one row per download in main, one row per reading in sub.
-- It has the current layout version (user_version, the last line). An archive
-- of an older version is brought here by the steps in SchemaUpgradeSqlite.cpp
-- (a server's by those in SchemaUpgradeServer.cpp), so a new version changes
-- all three. main and sub keep the layout every copy of the program reads;
-- what later versions know of a download lives in tables beside them, in
-- plain SQL that a server database takes as it is.
PRAGMA journal_mode=WAL;
CREATE TABLE main(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xzsj DATETIME
);
CREATE TABLE sub(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fid INTEGER,
  rq DATETIME,
  yl DOUBLE,
  dw VARCHAR(10),
  dxh VARCHAR(15),
  dw1 VARCHAR(10),
  wd VARCHAR(20)
);
CREATE INDEX sub_fid ON sub(fid);
-- One row per download (fid = main.id), written in the same transaction as
-- the download: where it came from, its readings' count and time span, and
-- the user's fields. Times are local wall-clock text like main.xzsj.
CREATE TABLE download_info(
  fid INTEGER NOT NULL PRIMARY KEY,
  uuid VARCHAR(36) NOT NULL UNIQUE,
  kind VARCHAR(10),
  model VARCHAR(40),
  range_low VARCHAR(20),
  range_high VARCHAR(20),
  range_unit VARCHAR(10),
  signal_model INTEGER,
  port VARCHAR(255),
  started TIMESTAMP,
  ended TIMESTAMP,
  first_rq TIMESTAMP,
  last_rq TIMESTAMP,
  readings INTEGER NOT NULL DEFAULT 0,
  site VARCHAR(200),
  operator_name VARCHAR(100),
  note VARCHAR(4000)
);
CREATE INDEX download_info_model ON download_info(model);
-- Every change of a user's field of a download, in order (seq from 1 per
-- download): the text before and after, and when it changed.
CREATE TABLE note_history(
  fid INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  field VARCHAR(20) NOT NULL,
  old_text VARCHAR(4000),
  new_text VARCHAR(4000),
  changed TIMESTAMP NOT NULL,
  PRIMARY KEY (fid, seq)
);
-- A calibration: one row each, written in one transaction with its runs and
-- records. The gauge under test (kind, maker, model, serial, range in its
-- unit, resolution, accuracy class as family, name and % figures), the
-- standard (model, serial, range, its accuracy), the procedure (points in
-- the gauge's unit separated by ';', cycles, tapping, the stability rule in
-- the standard's unit and milliseconds), the environment, who and when, the
-- due interval and date, the verdict of the last run ('pass', 'fail') with
-- the failure it names, and the certificate number, which no two
-- calibrations share. Units are the converter's symbols ("MPa"); dates are
-- yyyy-MM-dd; times local wall-clock text like main.xzsj.
CREATE TABLE calibration(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid VARCHAR(36) NOT NULL UNIQUE,
  certificate VARCHAR(100) NOT NULL UNIQUE,
  calibrated_on DATE NOT NULL,
  due_months INTEGER NOT NULL,
  due_date DATE NOT NULL,
  started TIMESTAMP,
  finished TIMESTAMP,
  operator_name VARCHAR(100),
  temperature DOUBLE,
  humidity DOUBLE,
  verdict VARCHAR(12) NOT NULL,
  failure_criterion VARCHAR(12),
  failure_cycle INTEGER,
  failure_point INTEGER,
  failure_direction VARCHAR(4),
  failure_pressure DOUBLE,
  failure_value DOUBLE,
  failure_limit DOUBLE,
  gauge_kind VARCHAR(12) NOT NULL,
  gauge_maker VARCHAR(100),
  gauge_model VARCHAR(100),
  gauge_serial VARCHAR(100),
  gauge_low DOUBLE NOT NULL,
  gauge_high DOUBLE NOT NULL,
  gauge_unit VARCHAR(10) NOT NULL,
  gauge_resolution DOUBLE NOT NULL,
  class_family VARCHAR(12) NOT NULL,
  class_name VARCHAR(100),
  class_percent DOUBLE NOT NULL,
  class_percent_middle DOUBLE,
  class_percent_last DOUBLE,
  standard_model VARCHAR(100),
  standard_serial VARCHAR(100),
  standard_low DOUBLE NOT NULL,
  standard_high DOUBLE NOT NULL,
  standard_unit VARCHAR(10) NOT NULL,
  standard_accuracy_kind VARCHAR(10) NOT NULL,
  standard_accuracy DOUBLE NOT NULL,
  standard_accuracy_unit VARCHAR(10),
  points VARCHAR(4000) NOT NULL,
  cycles INTEGER NOT NULL,
  tapped INTEGER NOT NULL,
  stable_change DOUBLE NOT NULL,
  stable_ms INTEGER NOT NULL
);
CREATE INDEX calibration_gauge ON calibration(gauge_model, gauge_serial);
-- The runs of a calibration ('as_found', and 'as_left' after an adjustment):
-- the first and last time recorded in them, and how many records each holds
-- (judged, and replaced by a repeat).
CREATE TABLE calibration_run(
  calibration_id INTEGER NOT NULL,
  kind VARCHAR(10) NOT NULL,
  started TIMESTAMP,
  ended TIMESTAMP,
  records INTEGER NOT NULL,
  replaced INTEGER NOT NULL,
  PRIMARY KEY (calibration_id, kind)
);
-- Every point recorded in a run, in the run's order (seq from 1; the records a
-- repeat replaced after the judged ones, oldest first, replaced = 1): the
-- step (cycle, the point's index and nominal pressure, 'up' or 'down'), the
-- standard's value in its unit as the mean of its stable window with the
-- window's spread and count, the gauge's reading and its reading after
-- tapping, and when it was recorded.
CREATE TABLE calibration_record(
  calibration_id INTEGER NOT NULL,
  run VARCHAR(10) NOT NULL,
  seq INTEGER NOT NULL,
  cycle INTEGER NOT NULL,
  point INTEGER NOT NULL,
  pressure DOUBLE NOT NULL,
  direction VARCHAR(4) NOT NULL,
  standard DOUBLE,
  standard_spread DOUBLE NOT NULL,
  standard_count INTEGER NOT NULL,
  reading DOUBLE,
  reading_after_tap DOUBLE,
  recorded TIMESTAMP,
  replaced INTEGER NOT NULL,
  PRIMARY KEY (calibration_id, run, seq)
);
-- The accuracy of each gauge used as the standard, by its model and serial,
-- as last entered: 'span' or 'reading' (a %), or 'absolute' in unit.
CREATE TABLE standard_accuracy(
  model VARCHAR(100) NOT NULL,
  serial VARCHAR(100) NOT NULL,
  kind VARCHAR(10) NOT NULL,
  accuracy DOUBLE NOT NULL,
  unit VARCHAR(10),
  entered TIMESTAMP,
  PRIMARY KEY (model, serial)
);
PRAGMA user_version=3;
-- Downloads recorded together, one per gauge of a recording of several
-- gauges: the group (its uuid stays the same wherever it is copied) and its
-- members (fid = main.id) in the gauges' order, each in one group at most.
CREATE TABLE download_group(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid VARCHAR(36) NOT NULL UNIQUE,
  started TIMESTAMP,
  ended TIMESTAMP,
  name VARCHAR(200),
  site VARCHAR(200),
  operator_name VARCHAR(100),
  note VARCHAR(4000)
);
CREATE TABLE group_member(
  group_id INTEGER NOT NULL,
  fid INTEGER NOT NULL UNIQUE,
  seq INTEGER NOT NULL,
  PRIMARY KEY (group_id, seq)
);
PRAGMA user_version=4;
