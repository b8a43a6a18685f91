-- The rows of sales.sql, drawn the same way on a PostgreSQL server.
CREATE TABLE sales (
    id INTEGER PRIMARY KEY,
    customer VARCHAR(30),
    region VARCHAR(10),
    ordered DATE,
    quantity INTEGER,
    amount DOUBLE PRECISION
);

WITH RECURSIVE draw(n, seed) AS (
    SELECT 1, 42::bigint
    UNION ALL
    SELECT n + 1, seed * 48271 % 2147483647 FROM draw WHERE n < 1000000
)
INSERT INTO sales
SELECT n, 'Customer ' || lpad((n::bigint * 7919 % 50000)::text, 5, '0') || ' Trading', 'Region ' || (seed % 8),
       date '2020-01-01' + (seed / 8 % 1461)::integer, 1 + seed / 11 % 100, (seed / 1013 % 1000000) / 100.0
FROM draw;

VACUUM ANALYZE sales;
