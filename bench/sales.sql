-- 1,000,000 rows, of 50,000 customers in no order.
CREATE TABLE sales (
    id INTEGER PRIMARY KEY,
    customer VARCHAR(30),
    region VARCHAR(10),
    ordered DATE,
    quantity INTEGER,
    amount DOUBLE
);

WITH RECURSIVE draw(n, seed) AS (
    SELECT 1, 42
    UNION ALL
    SELECT n + 1, seed * 48271 % 2147483647 FROM draw WHERE n < 1000000
)
INSERT INTO sales
SELECT n, printf('Customer %05d Trading', n * 7919 % 50000), 'Region ' || (seed % 8),
       date('2020-01-01', '+' || (seed / 8 % 1461) || ' days'), 1 + seed / 11 % 100, seed / 1013 % 1000000 / 100.0
FROM draw;
