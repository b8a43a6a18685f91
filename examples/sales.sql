-- A small sales database for the examples. The orders are generated, the same ones every time.

CREATE TABLE customers (
    id INTEGER PRIMARY KEY,
    name VARCHAR(40) NOT NULL,
    contact VARCHAR(30),
    street VARCHAR(40),
    city VARCHAR(30),
    region VARCHAR(10) NOT NULL
);

INSERT INTO customers VALUES
    (1, 'Alder & Finch Books', 'Marta Okafor', '14 Quarry Lane', 'Ashford', 'North'),
    (2, 'Birchwood Dental', 'Tom Lindqvist', '220 Harbor Street', 'Port Ellis', 'East'),
    (3, 'Copper Kettle Cafe', 'Ines Duarte', '5 Market Square', 'Millbrook', 'South'),
    (4, 'Dunmore Surveying', 'Sean O''Rourke', '81 Ridge Road', 'Highfield', 'West'),
    (5, 'Elm Street School', 'Priya Raman', '300 Elm Street', 'Ashford', 'North'),
    (6, 'Fairwind Sails', 'Jonas Weber', '2 Chandlers Quay', 'Port Ellis', 'East'),
    (7, 'Greenacre Nursery', 'Hana Sato', '47 Orchard Way', 'Millbrook', 'South'),
    (8, 'Hollis Architects', 'Ada Hollis', '19 Foundry Court', 'Highfield', 'West'),
    (9, 'Ironbridge Cycles', 'Luca Bianchi', '63 Canal Walk', 'Stonegate', 'North'),
    (10, 'Juniper Clinic', 'Noor Haddad', '8 Linden Avenue', 'Eastmere', 'East'),
    (11, 'Kestrel Print Works', 'Owen Price', '112 Mill Road', 'Southam', 'South'),
    (12, 'Larkspur Hotel', 'Claire Moreau', '1 Lakeside Drive', 'Westcliff', 'West');

CREATE TABLE products (
    id INTEGER PRIMARY KEY,
    name VARCHAR(30) NOT NULL,
    category VARCHAR(20) NOT NULL,
    price NUMERIC(10, 2) NOT NULL
);

INSERT INTO products VALUES
    (1, 'Oak desk', 'Furniture', 429.00),
    (2, 'Task chair', 'Furniture', 189.50),
    (3, 'Bookcase', 'Furniture', 139.00),
    (4, 'Desk lamp', 'Lighting', 44.90),
    (5, 'Floor lamp', 'Lighting', 96.00),
    (6, 'Whiteboard', 'Supplies', 72.25),
    (7, 'Filing boxes', 'Supplies', 18.75);

CREATE TABLE orders (
    id INTEGER PRIMARY KEY,
    customer_id INTEGER NOT NULL REFERENCES customers,
    product_id INTEGER NOT NULL REFERENCES products,
    ordered DATE NOT NULL,
    quantity INTEGER NOT NULL,
    price NUMERIC(10, 2) NOT NULL,
    status VARCHAR(1) NOT NULL DEFAULT 'O',    -- Open, Shipped or Paid
    delivery VARCHAR(1) NOT NULL DEFAULT 'P',  -- Post, Courier or fetched by Hand
    rush VARCHAR(1) NOT NULL DEFAULT 'N',
    note VARCHAR(80)
);

-- SQLite and PostgreSQL share no date arithmetic, so the order dates are counted out in months: the first day of each
-- month, as days after 2024-01-01, and the number of its days.
WITH RECURSIVE draw(n, seed) AS (
    SELECT 1, CAST(20240117 AS BIGINT)
    UNION ALL
    SELECT n + 1, seed * 48271 % 2147483647 FROM draw WHERE n < 96
),
months(y, m, start, days) AS (
    SELECT 2024, 1, 0, 31
    UNION ALL
    SELECT y + m / 12, m % 12 + 1, start + days,
           CASE m % 12 + 1 WHEN 2 THEN 28 + CASE WHEN (y + m / 12) % 4 = 0 THEN 1 ELSE 0 END
                           WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END
    FROM months WHERE m < 12 OR y < 2025
)
INSERT INTO orders
SELECT 1000 + n, 1 + seed / 7 % 12, products.id,
       date(CAST(y AS VARCHAR(4)) || '-' || substr(CAST(100 + m AS VARCHAR(3)), 2) || '-' ||
            substr(CAST(101 + 2 + n * 15 / 2 - start AS VARCHAR(3)), 2)),
       1 + seed / 1009 % 14, products.price,
       CASE WHEN n > 88 OR seed % 7 = 0 THEN 'O' WHEN seed % 4 = 0 THEN 'S' ELSE 'P' END,
       substr('PCH', CAST(1 + seed / 53 % 3 AS INTEGER), 1),
       CASE WHEN seed / 11 % 5 = 0 THEN 'Y' ELSE 'N' END,
       CASE seed / 17 % 9 WHEN 0 THEN 'Call before delivery' WHEN 1 THEN 'Leave at reception' END
FROM draw JOIN products ON products.id = 1 + seed / 101 % 7
          JOIN months ON 2 + n * 15 / 2 BETWEEN start AND start + days - 1;
